#pragma once

#include "models/update_action.h"
#include "utils/iso_time.h"
#include "utils/json.h"
#include "utils/keyed_signature.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// The backend's signed offer of a newer build. Only the version code and the package digest are
// signed; the rest (mirrors, notes, action) is shown or used as it comes.
struct AppUpdateManifest {
    UpdateAction action = UpdateAction::none;
    UpdateChannel channel = UpdateChannel::direct;
    std::optional<qint64> versionCode;
    std::optional<QString> versionName;
    std::optional<QString> sha256;
    std::optional<qint64> sizeBytes;
    QStringList mirrors;
    std::optional<QString> storeUrl;
    QString releaseNotesEn;
    QString releaseNotesZh;
    std::optional<IsoTime> releasedAt;
    std::optional<QString> reason;
    std::optional<QString> signature;
    QList<KeyedSignature> signatures;

    // No update: the first offer, the result of every failed check.
    static const AppUpdateManifest none;

    // Throws JsonTypeError when a member has the wrong type. An "action" other than exactly "FORCE"
    // or "OPTIONAL" gives the none manifest without reading anything else.
    static AppUpdateManifest fromJson(const Json &object);

    // {"versionCode":<code>,"sha256":"<digest>"} as compact UTF-8; what the backend signs.
    QByteArray manifestCanonicalBytes() const;
    // True when a trusted key signed the canonical message. Never throws.
    bool verifySignature() const;
};

}  // namespace marvu
