#pragma once

#include <QString>

#include <optional>

namespace marvu {

// The system clipboard, plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // None when the clipboard holds no text.
    virtual std::optional<QString> text() = 0;
    virtual void setText(const QString &text) = 0;
};

}  // namespace marvu
