#pragma once

#include "utils/iso_time.h"

#include <QString>

namespace marvu::demo {

// A computer signed in to a demo account; recognised again by the device token it was issued.
struct DemoDevice {
    QString id;
    QString token;
    QString label;
    QString model;
    QString platform;
    qint64 appVersionCode = 0;
    IsoTime lastSeenAt;
};

}  // namespace marvu::demo
