#pragma once

namespace marvu::test {

// A listener for tests that hold a provider alive and look at its state, not at its changes.
inline constexpr auto ignoreChanges = [](const auto &, const auto &) {};

}  // namespace marvu::test
