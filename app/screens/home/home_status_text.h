#pragma once

#include "models/vpn_state.h"

#include <QString>

#include <chrono>
#include <optional>

namespace marvu {

class AppLocalizations;

// The status line under the node card.
QString homeStatusText(const VpnState &state, const AppLocalizations &texts);

// Why the last connection ended, for a disconnected state that the user did not ask for; empty
// otherwise.
QString homeEndedText(const VpnState &state, const AppLocalizations &texts);

// The text of an engine error key: none gives the empty text, a key the table does not hold shows
// as it stands.
QString translateVpnError(const std::optional<QString> &key, const AppLocalizations &texts);

// "HH : MM : SS" with unbounded hours; a negative time reads as zero.
QString elapsedText(std::chrono::seconds elapsed);

}  // namespace marvu
