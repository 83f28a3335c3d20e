#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marvu {

class AppUpdateService;
class UpdateDialog;

// The update service the gallery's dialogs run on: a host that never answers, so a started
// download stays in its first step, and trusted keys of the gallery's own, so its offer verifies.
std::shared_ptr<AppUpdateService> galleryUpdateService();

// An update dialog's model in one of the looks the gallery shows: "idle" (an optional offer),
// "forced" (a forced offer with a reason after a failed installer run), "downloading" and "error".
// The model is made on its first read, once `look` is set.
class GalleryUpdateDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString look MEMBER m_look)
    Q_PROPERTY(QObject *model READ model CONSTANT)

public:
    explicit GalleryUpdateDialog(QObject *parent = nullptr);
    ~GalleryUpdateDialog() override;

    QObject *model();

private:
    QString m_look;
    std::unique_ptr<UpdateDialog> m_model;
};

}  // namespace marvu
