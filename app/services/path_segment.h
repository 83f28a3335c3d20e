#pragma once

#include <QString>

namespace marvu {

// An id from the backend as one percent-encoded path segment ("/", "?" and "#" stay inside it).
// Throws ServiceException naming `what` for an empty id and for "." and "..", which would still be
// read as dot segments and name another resource.
QString pathSegment(const QString &id, const char *what);

}  // namespace marvu
