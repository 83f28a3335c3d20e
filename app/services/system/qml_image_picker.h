#pragma once

#include "services/system/image_picker.h"
#include "utils/completer.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// ImagePicker over a QML file dialog: ImagePickerDialog.qml opens on `pickRequested` and answers
// with `choose` (the chosen files) or `cancel`. Where the file dialog cannot open, pickImages throws
// FileDialogUnavailable and nothing is asked of the dialog.
class QmlImagePicker : public QObject, public ImagePicker {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;
    ~QmlImagePicker() override;

    QCoro::Task<QStringList> pickImages() override;

    Q_INVOKABLE void choose(const QList<QUrl> &files);
    Q_INVOKABLE void cancel();

signals:
    // `startFolder`: the user's pictures or home folder.
    void pickRequested(const QUrl &startFolder);

private:
    std::optional<Completer<QStringList>> m_pending;
};

}  // namespace marvu
