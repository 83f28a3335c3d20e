/*
 * Maps each stage to the text that stands for it in the verdict file.
 */
#include "updater_stage.h"

namespace marvu {

std::string_view UpdaterStageName(UpdaterStage stage)
{
    // There is no default case, so a compiler can warn when a new stage has no name here.
    switch (stage) {
    case UpdaterStage::Verify:
        return "verify";
    case UpdaterStage::Stage:
        return "stage";
    case UpdaterStage::Extract:
        return "extract";
    case UpdaterStage::VerifyStaging:
        return "verify_staging";
    case UpdaterStage::Mirror:
        return "mirror";
    case UpdaterStage::Relaunch:
        return "relaunch";
    case UpdaterStage::Done:
        return "done";
    }
    // Reached only by a value outside the enumeration; it gives every path a return value.
    return "done";
}

}  // namespace marvu
