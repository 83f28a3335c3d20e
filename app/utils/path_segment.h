#pragma once

#include <QString>

namespace marvu {

// An id from the backend as one percent-encoded path segment. Throws ServiceException naming
// `what` for an empty id or a dot segment, which would name another resource even when encoded.
QString pathSegment(const QString &id, const char *what);

}  // namespace marvu
