#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace marvu {

// The colour of a short message: neutral, or green for a success and red for a failure.
enum class SnackTone { neutral, success, danger };

// A short message at the bottom of the window. One with an action stays until the user takes the
// action or dismisses it; one without goes away when its display time runs out (the host's
// default unless the message names its own).
struct SnackMessage {
    QString text;
    QString actionLabel;
    std::function<void()> action;
    SnackTone tone = SnackTone::neutral;
    std::optional<int> displayMs;

    static SnackMessage plain(QString text)
    {
        SnackMessage message;
        message.text = std::move(text);
        return message;
    }

    bool persistent() const { return static_cast<bool>(action); }
};

class SnackbarHost {
public:
    virtual ~SnackbarHost() = default;
    // Queued behind the message on screen, if any.
    virtual void show(SnackMessage message) = 0;
    // Takes away the message on screen and every queued one.
    virtual void clearAll() = 0;
};

}  // namespace marvu
