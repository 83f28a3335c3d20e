/*
 * Gives the provider declared extern in the header its single definition.
 */
#include "providers/vpn_provider.h"

namespace marvu {

const NotifierProvider<VpnNotifier> vpnProvider;

}  // namespace marvu
