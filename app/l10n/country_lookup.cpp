/*
 * Looks up a country's Chinese name or map position through one shared binary search over the
 * code-sorted tables, with a fallback or no value on a miss.
 */
#include "l10n/country_lookup.h"

#include "data/country_names_zh.h"
#include "data/country_positions.h"

#include <algorithm>

namespace marvu {

namespace {

template <typename Row>
const Row *findRow(std::span<const Row> rows, const QString &code)
{
    const QByteArray key = code.toUpper().toLatin1();
    // The comparator means row.code < k, so the tables must ascend by code.
    const auto it = std::lower_bound(rows.begin(), rows.end(), key,
                                     [](const Row &row, const QByteArray &k) { return k > row.code; });
    // The search stops at the first code not below the key, so equality must be checked: "BB"
    // lands on "BE" in the name table and gives null.
    return it != rows.end() && key == it->code ? &*it : nullptr;
}

}  // namespace

QString localizedCountry(const QString &code, const QString &fallback, bool chinese)
{
    if (!chinese)
        return fallback;
    const auto *row = findRow(countryNamesZh(), code);
    return row ? QString::fromUtf8(row->name) : fallback;
}

std::optional<LatLng> latLngForCountry(const std::optional<QString> &code)
{
    if (!code || code->isEmpty())
        return std::nullopt;
    const auto *row = findRow(countryPositions(), *code);
    if (!row)
        return std::nullopt;
    return LatLng{row->latitude, row->longitude};
}

}  // namespace marvu
