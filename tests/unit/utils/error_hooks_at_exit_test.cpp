// The module's boot is a static that clears its error hooks when it goes, at exit, after the statics
// made later than itself: the hooks' own state among them.

#include "main/dispatcher_error_hook.h"
#include "services/logger_service.h"
#include "utils/uncaught_error_hook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace marvu {
namespace {

// Stands for the boot: made before the hooks are installed, it uninstalls them from its destructor.
struct BootLikeStatic {
    ~BootLikeStatic()
    {
        UncaughtErrorHook::set({});
        DispatcherErrorHook::uninstall();
    }
};

TEST(ErrorHooksAtExitDeathTest, AStaticMadeBeforeTheHooksClearsThemAtExitWithoutHarm)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            static BootLikeStatic boot;
            static LoggerService log;
            // Heap-held values, whose second release would corrupt the heap.
            const auto capture = std::make_shared<QString>(QStringLiteral("handler state ") + QString::number(42));
            UncaughtErrorHook::set([capture](std::exception_ptr) {});
            DispatcherErrorHook::install(log, QStringLiteral("/tmp/") + QString::number(::getpid()) + "/crashes");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace marvu
