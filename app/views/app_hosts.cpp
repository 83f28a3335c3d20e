/*
 * Finds the engine's single set of UI hosts and bundles it with the current root scope.
 */
#include "views/app_hosts.h"

#include "state/root_scope.h"

#include <QQmlEngine>

namespace marvu {

AppHosts::AppHosts(QObject *parent) : QObject(parent) {}

AppHosts *AppHosts::of(QQmlEngine *engine)
{
    // The engine creates the singleton on first request, so repeated calls give the same object.
    return engine->singletonInstance<AppHosts *>(qmlTypeId("Marvu", 1, 0, "AppHosts"));
}

ScreenContext AppHosts::contextOf(QQmlEngine *engine)
{
    AppHosts *hosts = of(engine);
    return {&RootScope::current(), hosts->navigator(), hosts->dialogs(), hosts->snackbar(), hosts->clipboard(),
            hosts->shareSheet()};
}

}  // namespace marvu
