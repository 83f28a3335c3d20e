#pragma once

#include "state/notifier.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace marvu {

// Whether the first-run introduction was finished: none until the preferences are read, then
// "hasSeenOnboarding" (absent reads as false). Read once per start; nothing sets it back to false.
class OnboardingNotifier : public Notifier<std::optional<bool>> {
public:
    // True at once, so the gate moves on before the store is written.
    QCoro::Task<void> markSeen();

protected:
    std::optional<bool> build() override;

private:
    QCoro::Task<void> load();
};

}  // namespace marvu
