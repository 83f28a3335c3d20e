#include "main/app_root_view.h"

#include <QQmlApplicationEngine>

// Entry point of the loadable module; the host's engine resolves it by name.
extern "C" __attribute__((visibility("default"))) void marvu_app_start(QQmlApplicationEngine *engine)
{
    marvu::registerAppQmlTypes();
    engine->load(marvu::appRootViewUrl());
}
