/*
 * Normalises a country code, looks it up in a fixed table and builds a resource URL only on a
 * match.
 */
#include "views/country_flags.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace marvu {

namespace {

constexpr std::array<const char *, 59> flagCodes{
    "ae", "ar", "at", "au", "bd", "be", "br", "ca", "ch", "cl", "cn", "cz", "de", "dk", "eg",
    "es", "fi", "fr", "gb", "gr", "hk", "hu", "id", "ie", "il", "in", "it", "jp", "kh", "kr",
    "kz", "la", "lk", "mm", "mn", "mo", "mx", "my", "ng", "nl", "no", "np", "nz", "ph", "pk",
    "pl", "pt", "ro", "ru", "sa", "se", "sg", "th", "tr", "tw", "ua", "us", "vn", "za"};

}  // namespace

std::span<const char *const> CountryFlags::codes()
{
    return flagCodes;
}

QUrl CountryFlags::source(const QString &code)
{
    // " DE " becomes "de" and gives qrc:/assets/flags/de.svg; the table is lower case and the
    // comparison is exact.
    const QByteArray key = code.trimmed().toLower().toLatin1();
    const bool shipped = std::any_of(flagCodes.begin(), flagCodes.end(),
                                     [&key](const char *candidate) { return key == candidate; });
    // An empty code matches no entry, so it ends here too, like an unlisted "xx".
    if (!shipped)
        return QUrl();
    return QUrl(QStringLiteral("qrc:/assets/flags/%1.svg").arg(QString::fromLatin1(key)));
}

}  // namespace marvu
