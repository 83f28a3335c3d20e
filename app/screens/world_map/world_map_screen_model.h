#pragma once

#include "views/screen_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace marvu {

// The full-screen map page: a tapped dot connects through the one node action and closes the page
// when a connect was started; a guest is sent to sign in instead.
class WorldMapScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString hint READ hint NOTIFY localizationChanged)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY localizationChanged)

public:
    explicit WorldMapScreenModel(QObject *parent = nullptr);
    ~WorldMapScreenModel() override;

    QString hint() const;
    QString closeLabel() const;

    // The dot of node `serverId` was tapped.
    Q_INVOKABLE void selectDot(const QString &serverId);
    Q_INVOKABLE void close();
};

}  // namespace marvu
