#pragma once

#include <span>

namespace marvu {

struct CountryNameRow {
    const char *code;  // ISO 3166-1 alpha-2, upper case
    const char *name;  // UTF-8
};

// The Chinese names of the countries nodes are in, sorted by code.
std::span<const CountryNameRow> countryNamesZh();

}  // namespace marvu
