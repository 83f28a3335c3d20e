#pragma once

#include "models/app_mode_config.h"
#include "state/notifier.h"

#include <memory>

namespace marvu {

class AppModeService;

// The app mode behind appModeProvider: the defaults at once, then the stored configuration. The
// setters change the state first, then save it.
class AppModeNotifier : public Notifier<AppModeConfig> {
public:
    void setSmartRouteCn(bool enabled);
    void setEnhancedBlock(bool enabled);

protected:
    AppModeConfig build() override;

private:
    void replace(AppModeConfig next);

    std::shared_ptr<AppModeService> m_service;
};

}  // namespace marvu
