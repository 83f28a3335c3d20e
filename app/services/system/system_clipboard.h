#pragma once

#include "services/system/clipboard.h"

namespace marvu {

// Clipboard over the application's QClipboard.
class SystemClipboard : public Clipboard {
public:
    std::optional<QString> text() override;
    void setText(const QString &text) override;
};

}  // namespace marvu
