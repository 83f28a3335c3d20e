#pragma once

#include <QString>

#include <optional>

namespace marvu {

// Why a rendered PNG is unusable (missing, unreadable, empty or a single flat colour), or none.
std::optional<QString> checkRenderedPng(const QString &path);

}  // namespace marvu
