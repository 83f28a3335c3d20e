#include "main/app_root_view.h"

#include <QQmlApplicationEngine>

// Entry point of the loadable module; the host's engine resolves it by name.
extern "C" __attribute__((visibility("default"))) void marvu_app_start(QQmlApplicationEngine *engine)
{
    marvu::registerAppQmlTypes();
    // The module's QML files live under this resource root; their imports of "Marvu" resolve here.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->load(marvu::appRootViewUrl());
}
