/*
 * Takes the product name and release from Qt's system information, and throws when Qt answers
 * "unknown" for the product type.
 */
#include "services/system_version.h"

#include <QSysInfo>

#include <stdexcept>

namespace marvu {

SystemVersion readSystemVersion()
{
    if (QSysInfo::productType() == u"unknown")
        throw std::runtime_error("device information: the system does not name its product");
    return {QSysInfo::prettyProductName(), QSysInfo::productVersion()};
}

}  // namespace marvu
