#pragma once

#include "models/mirror_config.h"

#include <QString>

#include <optional>

namespace marvu {

// A mirror list pasted as a recovery code: its JSON text, or that text in base64 (URL-safe letters
// and missing padding accepted); none when it is neither. The signature is not checked here.
std::optional<MirrorConfig> mirrorConfigFromRecoveryCode(const QString &code);

}  // namespace marvu
