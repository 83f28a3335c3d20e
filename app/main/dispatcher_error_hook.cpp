/*
 * Replaces the process's terminate handler with one that logs the error, prepares a crash file and
 * aborts. install() and uninstall() share one record with that handler, which takes no arguments
 * and so can reach the logger and the folder only through it. The logger must stay alive until
 * uninstall().
 */
#include "main/dispatcher_error_hook.h"

#include "services/logger_service.h"
#include "utils/exception_text.h"
#include "utils/stack_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <exception>

namespace marvu {
namespace {

struct Installed {
    LoggerService *log = nullptr;
    QString crashFolder;
    std::terminate_handler previous = nullptr;
};

// Never destroyed: the boot that uninstalls the hook is itself a static, destroyed after one made later,
// and std::terminate can come while the statics go.
Installed &installed()
{
    static Installed *const hook = new Installed;
    return *hook;
}

[[noreturn]] void onTerminate()
{
    const Installed &hook = installed();
    // Null when std::terminate was called directly, with no exception in flight; the text below
    // then says so.
    const std::exception_ptr error = std::current_exception();
    const QString text = error ? exceptionText(error) : QStringLiteral("terminate called without an exception");
    const std::optional<QString> stack = currentStackText();
    if (hook.log)
        hook.log->e(QStringLiteral("PlatformDispatcher"), text, text, stack);
    QDir().mkpath(hook.crashFolder);
    QFile report(hook.crashFolder + QStringLiteral("/dispatcher-") +
                 QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".crash"));
    // NewOnly refuses a name that exists, so a report made in the same millisecond is not
    // overwritten.
    if (report.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        report.write((text + u'\n' + stack.value_or(QString())).toUtf8());
    std::abort();
}

}  // namespace

void DispatcherErrorHook::install(LoggerService &log, const QString &crashFolder)
{
    Installed &hook = installed();
    hook.log = &log;
    hook.crashFolder = crashFolder;
    // Set last, so the handler cannot run with the record half filled.
    hook.previous = std::set_terminate(onTerminate);
}

void DispatcherErrorHook::uninstall()
{
    Installed &hook = installed();
    // The old handler goes back before the record is cleared, since its pointer is kept there.
    std::set_terminate(hook.previous);
    hook = {};
}

}  // namespace marvu
