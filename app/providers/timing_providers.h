#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class AppLifecycle;
class TimerSource;

// The window's lifecycle, alive as long as the root scope; tests override it with a fake.
extern const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider;
// Timers of the main loop, alive as long as the root scope; tests override it with virtual time.
extern const Provider<std::shared_ptr<TimerSource>> timerSourceProvider;

}  // namespace marvu
