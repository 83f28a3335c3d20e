#include "main/app_root_view.h"

#include "views/icon_font.h"
#include "views/image_network_factory.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

extern void qml_register_types_Marvu();
extern void qml_register_types_MarvuStyle();

namespace marvu {

QUrl appRootViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marvu/main/Main.qml"));
}

void registerAppQmlTypes()
{
    static const bool registered = [] {
        qml_register_types_Marvu();
        qml_register_types_MarvuStyle();
        // MaterialIcon draws with this family; the shipped copy does not depend on the machine's fonts.
        if (loadIconFont().isEmpty())
            qWarning("the icon font did not load: icons show as words");
        return true;
    }();
    (void)registered;
}

void useAppControlsStyle()
{
    static const bool chosen = [] {
        registerAppQmlTypes();
        // Every screen is drawn for Material; without a style the controls take the platform's default.
        QQuickStyle::setStyle(QStringLiteral("MarvuStyle"));
        QQuickStyle::setFallbackStyle(QStringLiteral("Material"));
        return true;
    }();
    (void)chosen;
}

bool showAppRootView(QQuickView &view)
{
    useAppControlsStyle();
    // The module's QML files live under this resource root; their imports of "Marvu" resolve here.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    ImageNetworkFactory::install(*view.engine());
    view.setSource(appRootViewUrl());
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            qWarning().noquote() << error.toString();
        return false;
    }
    return true;
}

}  // namespace marvu
