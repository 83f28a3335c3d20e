/*
 * Merges Qt's application state with the visibility of the top-level windows into one lifecycle
 * state. The application's signal and the window events caught by the filter both lead to update,
 * which recomputes the state and emits only when it differs from m_state.
 */
#include "services/qt_app_lifecycle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace marvu {

QtAppLifecycle::QtAppLifecycle(QObject *parent)
    : AppLifecycle(parent), m_state(fromQt(QGuiApplication::applicationState()))
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { update(); });
    // A window's visibility and minimised state reach the application only as the window's events.
    qApp->installEventFilter(this);
}

AppLifecycleState QtAppLifecycle::fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive: return AppLifecycleState::resumed;
    case Qt::ApplicationInactive: return AppLifecycleState::inactive;
    case Qt::ApplicationHidden: return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended: return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

bool QtAppLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // A filter on the application sees the events of its other objects too; only those of a
        // QWindow matter here.
        if (watched->isWindowType())
            update();
        break;
    default:
        break;
    }
    return false;
}

bool QtAppLifecycle::windowsAway()
{
    bool anyWindow = false;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        // Popups, tooltips and the like are skipped, so they neither keep the application present
        // nor count as a window that is away.
        if (window->type() != Qt::Window && window->type() != Qt::Dialog)
            continue;
        if (window->isVisible() && !(window->windowStates() & Qt::WindowMinimized)) {
            m_windowShown = true;
            return false;
        }
        anyWindow = true;
    }
    // Windows not yet shown during start-up do not count as away, and with no window or dialog
    // left Qt's own state decides.
    return m_windowShown && anyWindow;
}

void QtAppLifecycle::update()
{
    const AppLifecycleState next = windowsAway() ? AppLifecycleState::paused
                                                 : fromQt(QGuiApplication::applicationState());
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged(m_state);
}

}  // namespace marvu
