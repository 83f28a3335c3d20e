/*
 * Sorts raw errno values into a few kinds, so that ESRCH and ENOENT, for example, both read as
 * NotFound; 0 is None and unlisted numbers are Other.
 */
#include "platform/net_status.h"

#include <cerrno>

namespace marvu {

NetErrorKind NetStatus::kind() const
{
    switch (m_errorNumber) {
    case 0:
        return NetErrorKind::None;
    case EEXIST:
        return NetErrorKind::AlreadyExists;
    case ENODEV:
    case ENETDOWN:
    case ENETUNREACH:
        return NetErrorKind::NotReady;
    case ESRCH:
    case ENOENT:
    case EADDRNOTAVAIL:
        return NetErrorKind::NotFound;
    default:
        return NetErrorKind::Other;
    }
}

}  // namespace marvu
