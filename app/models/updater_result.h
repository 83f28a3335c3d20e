#pragma once

#include <QString>

#include <optional>

namespace marvu {

// The installer's verdict on its last run, as read from its verdict file.
struct UpdaterResult {
    bool ok = false;
    QString stage;
    qint64 exitCode = 0;
    QString ts;

    // "update ok", or: update failed at "<stage>" (exit <code>)
    QString summary() const;
    // UpdaterResult(<summary>, ts=<ts>)
    QString toString() const;

    bool operator==(const UpdaterResult &) const = default;
};

// The verdict in `text`; none for blank text, text that is not a JSON object, or an "ok" that is not
// a boolean. Never throws.
std::optional<UpdaterResult> parseUpdaterResult(const QString &text);

}  // namespace marvu
