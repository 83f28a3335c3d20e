#include "platform/net_status.h"

#include <windows.h>

namespace marvu {

// IP Helper's answers: an object that is there already, an interface not (yet) there, which is worth a
// retry while a new adapter comes up, and an interface that has gone.
NetErrorKind NetStatus::kind() const
{
    switch (m_errorNumber) {
    case 0:
        return NetErrorKind::None;
    case ERROR_OBJECT_ALREADY_EXISTS:
        return NetErrorKind::AlreadyExists;
    case ERROR_NOT_FOUND:
        return NetErrorKind::NotReady;
    case ERROR_FILE_NOT_FOUND:
        return NetErrorKind::NotFound;
    default:
        return NetErrorKind::Other;
    }
}

}  // namespace marvu
