#pragma once

#include <QUrl>

class QQuickView;

namespace marvu {

// The QML document the module shows as its root view.
QUrl appRootViewUrl();

// Registers the module's QML types and loads the shipped icon font, once; safe to call again.
void registerAppQmlTypes();

// Makes every control of the process take the app's style (Material, with each button-like control
// answering a screen reader's press), once; call before any QML document loads a control.
void useAppControlsStyle();

// Loads the root view into view; false when the document could not be loaded. Its pages appear
// once its `started` property is set, when the root scope exists.
bool showAppRootView(QQuickView &view);

}  // namespace marvu
