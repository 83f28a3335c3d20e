#pragma once

#include <QUrl>

namespace marvu {

// The QML document the module shows as its root view.
QUrl appRootViewUrl();

// Registers the module's QML types once; safe to call again.
void registerAppQmlTypes();

}  // namespace marvu
