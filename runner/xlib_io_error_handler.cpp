#include "xlib_io_error_handler.h"

#include "teardown_at_exit.h"

#include <QGuiApplication>

// Last: Xlib's macros (Bool, None, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace marvu {
namespace {

int endOnIoError(Display *)
{
    qWarning("marvu: the connection to the X display broke");
    TeardownAtExit::endProcess(1);
}

}  // namespace

void InstallXlibIoErrorHandler()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        XSetIOErrorHandler(endOnIoError);
}

}  // namespace marvu
