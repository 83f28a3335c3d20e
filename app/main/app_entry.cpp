#include "main/app_boot.h"
#include "providers/vpn_engine_providers.h"

#include <embedding/app_start_context.h>

#include <type_traits>

// Entry of the loadable module; the host's engine resolves it by name and calls it once on the main
// thread, before the window is shown.
extern "C" __attribute__((visibility("default"))) bool marvu_app_main(const marvu::AppStartContext &context)
{
    // Lives for the process: its hooks report errors until the end.
    static marvu::AppBoot boot(marvu::AppBoot::standardSettings());
    marvu::useHostMessenger(&context.messenger);
    return boot.start(context.view);
}

static_assert(std::is_same_v<decltype(&marvu_app_main), marvu::AppEntryPoint>,
              "the entry must match what the engine resolves");
