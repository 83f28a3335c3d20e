#pragma once

#include "services/app_lifecycle.h"

namespace marvu {

// The lifecycle of this process's windows: Qt's active = resumed, inactive = inactive,
// hidden = hidden, suspended = paused. On a desktop the system never suspends the application, so
// once a window has been shown, every window minimised or hidden is paused as well.
class QtAppLifecycle final : public AppLifecycle {
    Q_OBJECT

public:
    explicit QtAppLifecycle(QObject *parent = nullptr);

    AppLifecycleState state() const override { return m_state; }

    static AppLifecycleState fromQt(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    bool windowsAway();

    AppLifecycleState m_state;
    bool m_windowShown = false;
};

}  // namespace marvu
