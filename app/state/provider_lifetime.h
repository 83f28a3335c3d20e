#pragma once

namespace marvu {

// How long a provider's state lives in its container.
enum class ProviderLifetime {
    keepAlive,    // from the first read until the container ends
    autoDispose,  // released once nothing watches or listens to it any more (checked in a later microtask)
};

}  // namespace marvu
