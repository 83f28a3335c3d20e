#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace marvu::demo {

// The demo's update offer: version 9, packed at start from an install folder, offered optional or
// forced until an account reports its update; none by default.
struct DemoUpdateOffer {
    enum class Kind { none, optional, force };
    static constexpr qint64 versionCode = 9;

    Kind kind = Kind::none;
    QByteArray package;
    QString sha256;
    // Accounts that reported an update; none of them is offered it again.
    QSet<QString> reportedBy;
    // Any report also ends the anonymous offer: the relaunched build is still the running one.
    bool reported = false;
};

// "none", "optional" or "force"; throws std::invalid_argument for anything else.
DemoUpdateOffer::Kind demoUpdateOfferKind(const QString &name);

// The install folder packed as the installer expects it ("marvu", "data/app.so", "xray",
// "tun2socks" and everything else below the folder). Throws std::runtime_error naming what is missing.
QByteArray packInstallFolder(const QString &installFolder);

}  // namespace marvu::demo
