#pragma once

#include <functional>
#include <optional>

namespace marvu {

// Called with the replaced value and the new one. `previous` is empty only for the first call of a
// listener started with `ListenStart::fireImmediately`.
template <typename V>
using ProviderListener = std::function<void(const std::optional<V> &previous, const V &next)>;

enum class ListenStart {
    changesOnly,      // the listener hears only later changes
    fireImmediately,  // the listener is also called at once with the current value
};

}  // namespace marvu
