#pragma once

#include <QString>

#include <functional>

namespace marvu {

// A short message at the bottom of the window. One with an action stays until the user takes the
// action or dismisses it; one without goes away when its display time runs out.
struct SnackMessage {
    QString text;
    QString actionLabel;
    std::function<void()> action;

    bool persistent() const { return static_cast<bool>(action); }
};

class SnackbarHost {
public:
    virtual ~SnackbarHost() = default;
    // Queued behind the message on screen, if any.
    virtual void show(SnackMessage message) = 0;
};

}  // namespace marvu
