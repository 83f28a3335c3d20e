/*
 * Defines the provider that builds AuthNotifier and holds its state.
 */
#include "providers/auth_provider.h"

namespace marvu {

const NotifierProvider<AuthNotifier> authProvider;

}  // namespace marvu
