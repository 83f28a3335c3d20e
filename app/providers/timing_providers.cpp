/*
 * Binds the lifecycle and timer interfaces to their Qt implementations; the explicit return types
 * keep the providers typed by interface, which lets an override supply another class.
 */
#include "providers/timing_providers.h"

#include "services/qt_app_lifecycle.h"
#include "utils/timer_source.h"

namespace marvu {

const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider(
    [](Ref) -> std::shared_ptr<AppLifecycle> { return std::make_shared<QtAppLifecycle>(); });

const Provider<std::shared_ptr<TimerSource>> timerSourceProvider(
    [](Ref) -> std::shared_ptr<TimerSource> { return std::make_shared<QtTimerSource>(); });

}  // namespace marvu
