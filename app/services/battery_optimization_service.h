#pragma once

#include <memory>

namespace marvu {

class PreferencesStore;

// The background-run advice of mobile systems. A desktop never restricts the client in the
// background, so no advice is ever due; only the first finished session is remembered.
class BatteryOptimizationService {
public:
    explicit BatteryOptimizationService(std::shared_ptr<PreferencesStore> preferences);

    void markSessionCompleted();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace marvu
