#pragma once

#include "models/app_mode_config.h"

#include <memory>

namespace marvu {

class PreferencesStore;

// Reads and writes the app mode in the preferences store, one key per field. Store errors reach
// the caller.
class AppModeService {
public:
    explicit AppModeService(std::shared_ptr<PreferencesStore> preferences);

    // Missing keys give the defaults; a split mode other than "include" or "exclude" is off.
    AppModeConfig load() const;
    // Writes all four keys, in field order.
    void save(const AppModeConfig &config);

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace marvu
