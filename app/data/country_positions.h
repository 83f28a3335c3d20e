#pragma once

#include <span>

namespace marvu {

struct CountryPositionRow {
    const char *code;  // ISO 3166-1 alpha-2, upper case
    double latitude;
    double longitude;
};

// 178 rows sorted by code, from AD to ZW.
std::span<const CountryPositionRow> countryPositions();

}  // namespace marvu
