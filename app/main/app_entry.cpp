#include "main/app_bootstrap.h"
#include "services/logger_service.h"

#include <embedding/app_start_context.h>

#include <type_traits>

// Entry of the loadable module; the host's engine resolves it by name and calls it once on the main
// thread, before the window is shown.
extern "C" __attribute__((visibility("default"))) bool marvu_app_main(const marvu::AppStartContext &context)
{
    marvu::LoggerService &log = marvu::LoggerService::instance();
    log.init();
    log.i(QStringLiteral("App"), QStringLiteral("launch"));
    return marvu::AppBootstrap(marvu::AppBootstrap::standardSettings()).start(context.view);
}

static_assert(std::is_same_v<decltype(&marvu_app_main), marvu::AppEntryPoint>,
              "the entry must match what the engine resolves");
