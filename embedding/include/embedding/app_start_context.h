#pragma once

#include <QStringList>

class QQuickView;

namespace marvu {

class Messenger;
class PluginRegistrar;

// What the engine hands to the application module's entry.
struct AppStartContext {
    Messenger &messenger;
    PluginRegistrar &pluginRegistrar;
    // The window the module shows its root view in; hidden until the entry returns.
    QQuickView &view;
    // The command-line arguments after the program name, unchanged.
    QStringList arguments;
};

// The entry every application module exports under kAppEntrySymbol (with C linkage). It returns
// whether the module could show its root view.
using AppEntryPoint = bool (*)(const AppStartContext &context);
inline constexpr char kAppEntrySymbol[] = "marvu_app_main";

}  // namespace marvu
