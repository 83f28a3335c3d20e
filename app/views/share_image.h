#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

namespace marvu {

// Renders a laid-out item at three times its size to "<folder>/share/marvu_invite.png", replacing an
// earlier file, and answers its path; none when the item is not shown or yields no image. The folder
// is the caller's per-user private folder: the "share" folder is made 0700 and the file 0600, since
// the image goes to other programs only through its path.
QCoro::Task<std::optional<QString>> renderBoundaryToShareFile(QQuickItem *item, QString privateFolder);

}  // namespace marvu
