#pragma once

#include <string_view>

namespace marvu {

// The step a verdict names: the one that failed, or Done after a completed installation.
enum class UpdaterStage { Verify, Stage, Extract, VerifyStaging, Mirror, Relaunch, Done };

// "verify", "stage", "extract", "verify_staging", "mirror", "relaunch" or "done".
std::string_view UpdaterStageName(UpdaterStage stage);

}  // namespace marvu
