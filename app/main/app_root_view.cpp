#include "main/app_root_view.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

extern void qml_register_types_Marvu();

namespace marvu {

QUrl appRootViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marvu/main/Main.qml"));
}

void registerAppQmlTypes()
{
    static const bool registered = [] {
        qml_register_types_Marvu();
        return true;
    }();
    (void)registered;
}

bool showAppRootView(QQuickView &view)
{
    registerAppQmlTypes();
    // The module's QML files live under this resource root; their imports of "Marvu" resolve here.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setSource(appRootViewUrl());
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            qWarning().noquote() << error.toString();
        return false;
    }
    return true;
}

}  // namespace marvu
