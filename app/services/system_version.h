#pragma once

#include <QString>

#include <functional>

namespace marvu {

// The installed system as the device information reports it.
struct SystemVersion {
    QString productName;     // such as "Debian GNU/Linux 12 (bookworm)"
    QString displayVersion;  // the release of the installed system, such as "12"
};

// Reads the running system's version; throws std::runtime_error when the system does not say.
SystemVersion readSystemVersion();

using SystemVersionReader = std::function<SystemVersion()>;

}  // namespace marvu
