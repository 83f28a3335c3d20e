#pragma once

#include "models/server.h"
#include "models/vpn_state.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace marvu {

class AppLocalizations;

// What the server card shows: the connected node while connected, else the selected one, else
// the fastest choice. Colour roles are palette names; an empty role or badge shows nothing.
struct ServerCardContent {
    bool fastest = true;
    QString title;
    QString subtitle;
    QString flagCode;
    QString flagEmoji;
    QString dotRole;
    QString badge;
    bool connected = false;

    QVariantMap toVariantMap() const;
};

ServerCardContent serverCardContent(const VpnState &vpn, const std::shared_ptr<const Server> &selected,
                                    const AppLocalizations &texts);

}  // namespace marvu
