#pragma once

#include <QString>

namespace marvu {

// What this computer tells the backend about itself when it signs in.
struct DeviceDescription {
    QString model;  // the operating system's product name
    QString osVersion;

    // Windows as its registry reports it: the product name ("ProductName") still says "Windows 10"
    // on Windows 11, so from build 22000 on every "10" in it reads "11"; the version is
    // "Windows <DisplayVersion> (build <build>)".
    static DeviceDescription windows(const QString &productName, const QString &displayVersion, int buildNumber);

    bool operator==(const DeviceDescription &) const = default;
};

}  // namespace marvu
