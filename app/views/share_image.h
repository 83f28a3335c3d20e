#pragma once

#include "utils/timer_source.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QQuickItem;

namespace marvu {

// How long the share image waits for its window to render the frame it grabs.
inline constexpr std::chrono::milliseconds shareFrameWait{5000};

// Renders a laid-out item at three times its size to "<folder>/share/marvu_invite.png", replacing an
// earlier file, and answers its path; none when the item is not shown or yields no image. The folder
// is the caller's per-user private folder: the "share" folder is made 0700 and the file 0600, since
// the image goes to other programs only through its path. A window that renders no frame within
// `frameWait` (minimised, never exposed) fails with a `TimeoutException` instead of waiting forever.
QCoro::Task<std::optional<QString>> renderBoundaryToShareFile(
    QQuickItem *item, QString privateFolder, std::shared_ptr<TimerSource> timers = std::make_shared<QtTimerSource>(),
    std::chrono::milliseconds frameWait = shareFrameWait);

}  // namespace marvu
