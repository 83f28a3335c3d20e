#pragma once

#include "models/app_update_manifest.h"
#include "state/notifier.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace marvu {

class AppUpdateService;

// Keeps the current update offer. Refreshes replace it whole with a check's result; when two
// overlap, the last to finish wins. A result that arrives after the provider was rebuilt or disposed
// is dropped. Nothing here fails.
class AppUpdateManifestNotifier : public Notifier<AppUpdateManifest> {
public:
    QCoro::Task<void> refreshAuthenticated();
    QCoro::Task<void> refreshAnonymous();
    void clear();

protected:
    AppUpdateManifest build() override;

private:
    std::shared_ptr<AppUpdateService> m_service;
};

}  // namespace marvu
