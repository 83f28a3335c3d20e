#pragma once

#include <QObject>

namespace marvu {

// The application's lifecycle as screens observe it: resumed while the window is active, and the
// states it passes through when the user leaves it.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Source of lifecycle changes. The system's one follows the window system; tests drive a fake.
class AppLifecycle : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppLifecycleState state() const = 0;

signals:
    void stateChanged(marvu::AppLifecycleState state);
};

}  // namespace marvu
