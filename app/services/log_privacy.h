#pragma once

#include <QString>

#include <functional>

namespace marvu {

// The application-support folder, which holds the log files and the crashes folder.
QString appLogDirectory();

// Runs `action` once per installation: unless the marker ".log_privacy_purge_v1" exists in `folder`,
// runs it and then creates the marker. True only when the action ran, succeeded and the marker was
// made; on any failure the marker is not made, so the purge is tried again at the next start.
bool consumeLegacyLogPurge(const QString &folder, const std::function<bool()> &action);

// Older Windows versions logged into the Documents folder as "app.log" and "app_prev.log"; removes
// them, ignoring failures. Elsewhere files of those names in Documents are the user's own, so this
// does nothing.
void deleteLegacyWindowsLogs();

// The tun2socks log tail with dialled addresses and NAT endpoints replaced by "<redacted>".
QString scrubTun2socksTail(const QString &text);

}  // namespace marvu
