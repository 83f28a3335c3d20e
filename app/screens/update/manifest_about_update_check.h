#pragma once

#include "screens/about/about_update_check.h"

namespace marvu {

// The about screen's update line over the current update offer, checked and shown through the gate's
// update hooks and its one update dialog.
class ManifestAboutUpdateCheck final : public AboutUpdateCheck {
public:
    QCoro::Task<void> refreshAuthenticated() override;
    QCoro::Task<void> showUpdateDialog(DialogPresenter &dialogs) override;

protected:
    bool build() override;
};

}  // namespace marvu
