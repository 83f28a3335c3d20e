/*
 * Validates an id and percent-encodes it, so a slash inside it becomes %2F and cannot split the
 * path.
 */
#include "utils/path_segment.h"

#include "utils/service_exception.h"

#include <QUrl>

namespace marvu {

QString pathSegment(const QString &id, const char *what)
{
    if (id.isEmpty() || id == u"." || id == u"..")
        throw ServiceException(QStringLiteral("Invalid %1 \"%2\"").arg(QLatin1String(what), id));
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

}  // namespace marvu
