#pragma once

#include "services/system/share_sheet.h"
#include "utils/completer.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// The share sheet of a Linux desktop: ShareFileDialog.qml asks where to save on `saveRequested` and
// answers with `saveTo` (the file is copied there) or `cancel` (not an error). Where the file dialog
// cannot open, shareFile throws FileDialogUnavailable and nothing is asked of the dialog.
class QmlShareSheet : public QObject, public ShareSheet {
    Q_OBJECT
    QML_ELEMENT
    // Set at the first share: the dialog is made only then, so the module it comes from and the
    // libraries that module loads wait until a share is asked for.
    Q_PROPERTY(bool asked READ asked NOTIFY askedChanged)

public:
    using QObject::QObject;
    ~QmlShareSheet() override;

    bool asked() const { return m_asked; }

    QCoro::Task<void> shareFile(QString path, QString text) override;

    Q_INVOKABLE void saveTo(const QUrl &target);
    Q_INVOKABLE void cancel();

    // Copies `source` over `target`, replacing an earlier file; throws ShareFailed.
    static void copyFile(const QString &source, const QString &target);
    // The save dialog's filter for files like `fileName`, e.g. "JSON.GZ (*.json.gz)"; empty when the
    // name has no suffix.
    static QString fileTypeFilter(const QString &fileName);

signals:
    void askedChanged();
    // `suggested`: the file's own name in the user's pictures or home folder; `typeFilter`: its
    // fileTypeFilter.
    void saveRequested(const QUrl &suggested, const QString &typeFilter);

private:
    struct Pending {
        QString path;
        Completer<void> done;
    };
    std::optional<Pending> m_pending;
    bool m_asked = false;
};

}  // namespace marvu
