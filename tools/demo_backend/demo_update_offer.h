#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace marvu::demo {

// The demo's update offer: version 9, packed at start from an install folder with the version it
// stands for (which a build that allows overrides reports once it runs from there), offered optional
// or forced until an account reports its update; none by default.
struct DemoUpdateOffer {
    enum class Kind { none, optional, force };
    static constexpr qint64 versionCode = 9;
    static constexpr const char *versionName = "1.0.9";

    Kind kind = Kind::none;
    QByteArray package;
    QString sha256;
    // Accounts that reported an update; none of them is offered it again.
    QSet<QString> reportedBy;
};

// "none", "optional" or "force"; throws std::invalid_argument for anything else.
DemoUpdateOffer::Kind demoUpdateOfferKind(const QString &name);

}  // namespace marvu::demo
