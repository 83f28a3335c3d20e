#pragma once

#include "services/app_lifecycle.h"

namespace marvu {

// The lifecycle of this process's window: Qt's active = resumed, inactive = inactive,
// hidden = hidden, suspended = paused.
class QtAppLifecycle final : public AppLifecycle {
    Q_OBJECT

public:
    explicit QtAppLifecycle(QObject *parent = nullptr);

    AppLifecycleState state() const override { return m_state; }

    static AppLifecycleState fromQt(Qt::ApplicationState state);

private:
    AppLifecycleState m_state;
};

}  // namespace marvu
