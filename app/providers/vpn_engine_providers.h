#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class ConnectivitySource;
class Ipv6ProbeService;
class Messenger;
class ProxyEngine;
class VpnChannelService;

// What the connection engine drives, made once for vpnProvider on its first connect. Members are
// destroyed in reverse order: the proxy engine (which kills a running engine) before the channel.
struct VpnEngineParts {
    std::shared_ptr<Messenger> ownMessenger;  // only when there is no host to talk to
    std::shared_ptr<VpnChannelService> channel;
    std::shared_ptr<ProxyEngine> proxy;
    std::shared_ptr<ConnectivitySource> connectivity;
    std::shared_ptr<Ipv6ProbeService> ipv6Probe;
};

// The host's messenger, as the module's entry was given it; none outside the host (the gallery,
// tests), where every host call is answered "not implemented".
extern const Provider<Messenger *> hostMessengerProvider;
// Called once by the module's entry, before any provider is read.
void useHostMessenger(Messenger *messenger);

// The engine of the product: xray and its probe, the host channel, Qt's connectivity with the
// host's uplink key. Tests override it with stand-ins.
extern const Provider<std::shared_ptr<VpnEngineParts>> vpnEnginePartsProvider;

}  // namespace marvu
