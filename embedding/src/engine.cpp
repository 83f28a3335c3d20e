/*
 * Loads the application module as a shared library, looks up its entry by symbol name and calls it
 * with the engine's messenger, registrar and view. A failure at any of the three steps ends in an
 * exception. The constructor needs the view to exist before the registrar, which keeps a reference
 * to it.
 */
#include "embedding/engine.h"

#include "embedding/app_start_context.h"

#include <QQuickView>

#include <dlfcn.h>

#include <stdexcept>

namespace marvu {
namespace {

// dlerror clears the error it returns, so call this once per failure.
QString lastLoaderError()
{
    const char *error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

}  // namespace

Engine::Engine(StartProperties properties)
    : m_properties(std::move(properties)),
      m_view(std::make_unique<QQuickView>()),
      m_pluginRegistrar(std::make_unique<PluginRegistrar>(m_messenger, *m_view))
{
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
}

Engine::~Engine() = default;

void Engine::run()
{
    const QByteArray path = m_properties.appModulePath.toLocal8Bit();
    // RTLD_NOW makes unresolved functions fail here, not at their first call.
    void *module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        fail(QStringLiteral("load application module %1: %2").arg(m_properties.appModulePath, lastLoaderError()));
    // Clears older errors, so that a message read after dlsym belongs to dlsym.
    dlerror();
    void *symbol = dlsym(module, kAppEntrySymbol);
    if (!symbol) {
        fail(QStringLiteral("find entry %1 in %2: %3")
                 .arg(QLatin1String(kAppEntrySymbol), m_properties.appModulePath, lastLoaderError()));
    }
    const auto entry = reinterpret_cast<AppEntryPoint>(symbol);
    const AppStartContext context{m_messenger, *m_pluginRegistrar, *m_view, m_properties.entrypointArguments};
    if (!entry(context))
        fail(QStringLiteral("start application module %1: it showed no root view").arg(m_properties.appModulePath));
}

}  // namespace marvu
