#include "services/qt_app_lifecycle.h"

#include <QGuiApplication>

namespace marvu {

QtAppLifecycle::QtAppLifecycle(QObject *parent)
    : AppLifecycle(parent), m_state(fromQt(QGuiApplication::applicationState()))
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        m_state = fromQt(state);
        emit stateChanged(m_state);
    });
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

}  // namespace marvu
