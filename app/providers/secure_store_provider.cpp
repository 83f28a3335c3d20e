/*
 * Throws when read without an override, so a root scope set up without its store fails at the
 * first read.
 */
#include "providers/secure_store_provider.h"

#include <stdexcept>

namespace marvu {

const Provider<std::shared_ptr<SecureStore>> secureStoreProvider([](Ref) -> std::shared_ptr<SecureStore> {
    throw std::logic_error("secureStoreProvider: no secure store was given to the root scope");
});

}  // namespace marvu
