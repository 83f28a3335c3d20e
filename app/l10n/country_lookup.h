#pragma once

#include <QString>

#include <optional>

namespace marvu {

struct LatLng {
    double latitude;
    double longitude;
};

// Not Chinese: the fallback name (the one the backend sends). Chinese: the built-in name of the
// upper-cased code, or the fallback name for a code the table does not hold.
QString localizedCountry(const QString &code, const QString &fallback, bool chinese);

// The map position of a country by its code (any case); none for a missing, empty or unknown code.
std::optional<LatLng> latLngForCountry(const std::optional<QString> &code);

}  // namespace marvu
