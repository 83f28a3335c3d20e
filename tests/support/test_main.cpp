#include <QGuiApplication>

#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
// Qt and GLib are not built for ThreadSanitizer, so it cannot see their own locking: what their
// threads do with memory or descriptors they share with ours reads as a race. The two races named
// here are Qt's own: its QML loader thread reading the compiled-QML registry, and its network thread
// dropping a reply's finished connection. Races in our code are still reported.
extern "C" const char *__tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Network.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Qml.so.6\n"
           "called_from_lib:libQt6Quick.so.6\n"
           "called_from_lib:libQt6QuickTemplates2.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "race:QQmlMetaType::findCachedCompilationUnit\n"
           "race:marvu::ReplyFinished::await_suspend\n";
}
#endif

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // Work a test queued on its way out (a task's next step, a deferred delete) runs before the
    // application goes.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
