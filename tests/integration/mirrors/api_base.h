#pragma once

#include <QString>
#include <QUrl>

namespace marvu::test {

// The API root of a fake backend listening at `origin`, as a mirror list names it.
inline QString apiBase(const QUrl &origin)
{
    return origin.toString() + QStringLiteral("/api/v1");
}

}  // namespace marvu::test
