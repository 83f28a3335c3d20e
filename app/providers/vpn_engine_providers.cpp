/*
 * Assembles the connection engine's parts around one messenger: the host's if the entry handed one
 * over, otherwise one made here. The proxy engine and the connectivity source both reach the host
 * through the channel built on it.
 */
#include "providers/vpn_engine_providers.h"

#include "providers/timing_providers.h"
#include "services/connectivity_source.h"
#include "services/engine_account.h"
#include "services/ipv6_probe_service.h"
#include "services/qt_connectivity_source.h"
#include "services/vpn_channel_service.h"
#include "services/xray_proxy_engine.h"

#include <embedding/messenger.h>

namespace marvu {

namespace {

Messenger *entryMessenger = nullptr;

}  // namespace

void useHostMessenger(Messenger *messenger)
{
    entryMessenger = messenger;
}

const Provider<Messenger *> hostMessengerProvider([](Ref) { return entryMessenger; });

const Provider<std::shared_ptr<VpnEngineParts>> vpnEnginePartsProvider([](Ref ref) {
    auto parts = std::make_shared<VpnEngineParts>();
    Messenger *messenger = ref.read(hostMessengerProvider);
    if (!messenger) {
        // The channel is given a reference, so the parts must own this messenger; as their first
        // member it is destroyed after the channel.
        parts->ownMessenger = std::make_shared<Messenger>();
        messenger = parts->ownMessenger.get();
    }
    parts->channel = std::make_shared<VpnChannelService>(*messenger);
    XrayService::Options engineOptions;
    engineOptions.runAs = engineAccount();
    parts->proxy = std::make_shared<XrayProxyEngine>(*parts->channel, TunnelProbe(), std::move(engineOptions));
    // Held weakly so the callback does not keep the channel alive beyond its parts; once the
    // channel is gone the answer is no key.
    std::weak_ptr<VpnChannelService> channel = parts->channel;
    parts->connectivity = std::make_shared<QtConnectivitySource>(
        [channel]() -> QCoro::Task<std::optional<QString>> {
            const std::shared_ptr<VpnChannelService> alive = channel.lock();
            if (!alive)
                co_return std::nullopt;
            co_return co_await alive->getUplinkKey();
        },
        ref.read(timerSourceProvider));
    parts->ipv6Probe = std::make_shared<Ipv6ProbeService>();
    return parts;
});

}  // namespace marvu
