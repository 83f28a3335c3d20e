/*
 * Ties the engine, its view and the VPN channel to one lifetime. create() builds the engine,
 * registers the channel on its messenger and only then runs the module; destroyWindow() releases
 * them in reverse. The VPN platform and the updater launcher are plain pointers that must outlive
 * the window.
 */
#include "host_window.h"

#include "vpn_platform_channel.h"

#include <embedding/engine.h>
#include <platform/native_vpn_platform.h>

#include <QQuickView>

namespace marvu {

HostWindow::HostWindow(Options options) : m_options(std::move(options)) {}

HostWindow::~HostWindow()
{
    destroyWindow();
}

void HostWindow::create()
{
    // Before a first creation there is no channel yet, so this reaches the platform alone.
    teardownVpn();

    m_engine = std::make_unique<Engine>(Engine::StartProperties{m_options.appModulePath, m_options.arguments});
    QQuickView &view = m_engine->view();
    view.setTitle(m_options.title);
    view.setGeometry(kX, kY, kWidth, kHeight);

    if (m_options.vpnPlatform) {
        m_vpnChannel = std::make_unique<VpnPlatformChannel>(*m_options.vpnPlatform, m_options.executableDir,
                                                            m_options.updaterLauncher);
        // Registered before the engine runs, so the module's first call already finds its channel.
        m_vpnChannel->registerVpnChannels(m_engine->messenger());
    }
    m_engine->run();
    view.show();
}

void HostWindow::raise()
{
    if (!m_engine)
        return;
    QQuickView &view = m_engine->view();
    if (view.windowStates() & Qt::WindowMinimized)
        view.showNormal();
    view.raise();
    view.requestActivate();
}

void HostWindow::destroyWindow()
{
    // Makes the destructor harmless after an explicit destroyWindow(): without an engine, no
    // second teardown happens.
    if (!m_engine)
        return;
    teardownVpn();
    // The channel lives on the engine's messenger, so it goes first.
    m_vpnChannel.reset();
    m_engine.reset();
}

void HostWindow::teardownVpn()
{
    if (!m_options.vpnPlatform)
        return;
    if (m_vpnChannel)
        m_vpnChannel->shutDownChannels();
    m_options.vpnPlatform->teardown();
}

}  // namespace marvu
