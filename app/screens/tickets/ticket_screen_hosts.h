#pragma once

#include "state/provider_container.h"
#include "utils/alive_token.h"
#include "views/dialog_presenter.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

#include <QString>

namespace marvu {

// What a ticket screen's view model works with: the root scope, the three hosts, and whether the
// screen is still shown (checked after every wait).
struct TicketScreenHosts {
    ProviderContainer *container = nullptr;
    Navigator *navigator = nullptr;
    DialogPresenter *dialogs = nullptr;
    SnackbarHost *snacks = nullptr;
    AliveToken mounted;

    bool isMounted() const { return mounted.isAlive(); }
    bool isAttached() const { return container && navigator && dialogs && snacks; }
    // The active localization's text under `key`.
    QString text(const char *key) const;
    QString languageCode() const;
};

// A message in the palette's danger colour.
void showDangerSnack(SnackbarHost &snacks, const QString &text);

}  // namespace marvu
