/*
 * Renders a visible item to a PNG in a private folder and returns its path. The coroutine checks
 * the item, requests a grab, waits for it against a time limit, then encodes and writes the image.
 * An item that cannot be drawn, or is gone after the wait, gives nullopt; a timeout or a file
 * error throws.
 */
#include "views/share_image.h"

#include <QBuffer>
#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QSaveFile>

#include "utils/completer.h"
#include "utils/timeout_exception.h"

#include <stdexcept>

namespace marvu {

namespace {

// Pixels per item unit: an item of 300 by 400 gives an image of 900 by 1200.
constexpr qreal pixelRatio = 3.0;
const QString shareFileName = QStringLiteral("marvu_invite.png");

// A failed save, such as of a null image, normally shows as an empty array, which the caller tests
// for.
QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString writeShareFile(const QString &privateFolder, const QByteArray &bytes)
{
    const QString folder = QDir(privateFolder).filePath(QStringLiteral("share"));
    // mkpath also succeeds when the folder already exists, so repeated shares pass here.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("renderBoundaryToShareFile: cannot create " + folder.toStdString());
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString path = QDir(folder).filePath(shareFileName);
    // QSaveFile writes to a temporary file and renames it on commit, so an earlier image under
    // this fixed name is replaced whole or left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("renderBoundaryToShareFile: cannot write " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    // Narrowed to the owner before any bytes are written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result need not be tested here: QSaveFile remembers a write error and commit() then
    // fails.
    file.write(bytes);
    if (!file.commit())
        throw std::runtime_error("renderBoundaryToShareFile: cannot write " + path.toStdString() + ": "
                                 + file.errorString().toStdString());
    return path;
}

}  // namespace

QCoro::Task<std::optional<QString>> renderBoundaryToShareFile(QQuickItem *item, QString privateFolder,
                                                              std::shared_ptr<TimerSource> timers,
                                                              std::chrono::milliseconds frameWait)
{
    // The item may be destroyed during the wait, which the raw pointer would not show.
    QPointer<QQuickItem> guard(item);
    if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        co_return std::nullopt;

    const QSize target = (item->size() * pixelRatio).toSize();
    QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage(target);
    if (!grab)
        co_return std::nullopt;
    // The grab completes with the window's next frame, which a window that is not exposed never draws.
    const Completer<bool> rendered;
    QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [rendered] { rendered.complete(true); });
    // Both callbacks settle the same completer, true for a finished grab and false for the limit.
    // The timer is held in a local so that it lives through the wait.
    const std::unique_ptr<Timer> limit = timers->startOneShot(frameWait, [rendered] { rendered.complete(false); });
    if (!co_await rendered.future())
        throw TimeoutException(QStringLiteral("renderBoundaryToShareFile: waiting for the window to render"), frameWait);
    if (!guard)
        co_return std::nullopt;

    QByteArray bytes = encodePng(grab->image());
    // The grab and its full-size image are no longer needed once encoded, so they are released
    // before the file is written.
    grab.reset();
    if (bytes.isEmpty())
        co_return std::nullopt;
    co_return writeShareFile(privateFolder, bytes);
}

}  // namespace marvu
