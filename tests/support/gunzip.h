#pragma once

#include <QByteArray>

namespace marvu::test {

// The contents of gzip-format bytes; throws std::runtime_error when they are not gzip.
QByteArray gunzip(const QByteArray &compressed);

}  // namespace marvu::test
