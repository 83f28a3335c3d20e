#include "data/country_names_zh.h"
#include "data/country_positions.h"
#include "l10n/country_lookup.h"
#include "views/country_flags.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace marvu {
namespace {

TEST(LocalizedCountry, ChineseNamesByCodeInAnyCaseAndTheFallbackOtherwise)
{
    EXPECT_EQ(localizedCountry(QStringLiteral("hk"), QStringLiteral("Hong Kong"), true), QStringLiteral("中国香港"));
    EXPECT_EQ(localizedCountry(QStringLiteral("CN"), QStringLiteral("China"), true), QStringLiteral("中国大陆"));
    EXPECT_EQ(localizedCountry(QStringLiteral("XX"), QStringLiteral("Nowhere"), true), QStringLiteral("Nowhere"));
    EXPECT_EQ(localizedCountry(QString(), QStringLiteral("Unknown"), true), QStringLiteral("Unknown"));
    EXPECT_EQ(localizedCountry(QStringLiteral("hk"), QStringLiteral("Hong Kong SAR"), false),
              QStringLiteral("Hong Kong SAR"));
}

TEST(CountryTables, NamesAndPositionsAreSortedDistinctUpperCaseCodes)
{
    const auto names = countryNamesZh();
    const auto positions = countryPositions();
    EXPECT_EQ(names.size(), 47u);
    EXPECT_EQ(positions.size(), 178u);
    EXPECT_STREQ(positions.front().code, "AD");
    EXPECT_STREQ(positions.back().code, "ZW");
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(std::strcmp(names[i - 1].code, names[i].code), 0) << names[i].code;
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_LT(std::strcmp(positions[i - 1].code, positions[i].code), 0) << positions[i].code;
    for (const auto &row : positions) {
        EXPECT_EQ(QByteArray(row.code), QByteArray(row.code).toUpper());
        EXPECT_LE(std::abs(row.latitude), 90.0) << row.code;
        EXPECT_LE(std::abs(row.longitude), 180.0) << row.code;
    }
    // Every country with a Chinese name has a map position.
    for (const auto &row : names)
        EXPECT_TRUE(latLngForCountry(QString::fromLatin1(row.code))) << row.code;
}

TEST(LatLngForCountry, FixedRowsAnyCaseAndNoneForMissingCodes)
{
    const struct {
        const char *code;
        double latitude;
        double longitude;
    } fixed[] = {
        {"AD", 42.5063, 1.5218}, {"AU", -35.2809, 149.13},   {"CN", 39.9042, 116.4074},
        {"HK", 22.3193, 114.1694}, {"JP", 35.6762, 139.6503}, {"TW", 25.033, 121.5654},
        {"US", 38.9072, -77.0369}, {"ZW", -17.8252, 31.0335},
    };
    for (const auto &row : fixed) {
        const auto position = latLngForCountry(QString::fromLatin1(row.code).toLower());
        ASSERT_TRUE(position) << row.code;
        EXPECT_DOUBLE_EQ(position->latitude, row.latitude) << row.code;
        EXPECT_DOUBLE_EQ(position->longitude, row.longitude) << row.code;
    }
    EXPECT_FALSE(latLngForCountry(std::nullopt));
    EXPECT_FALSE(latLngForCountry(QString()));
    EXPECT_FALSE(latLngForCountry(QStringLiteral("XX")));
}

// Dots stand on a representative city, mostly the capital: a centroid would put Malaysia in Borneo,
// Chile in the Andes and Canada in Hudson Bay.
TEST(LatLngForCountry, OtherRowsStandOnTheirCapitals)
{
    const struct {
        const char *code;
        const char *city;
        double latitude;
        double longitude;
    } capitals[] = {
        {"MY", "Kuala Lumpur", 3.139, 101.687}, {"CL", "Santiago", -33.449, -70.669},
        {"CA", "Ottawa", 45.421, -75.697},      {"RU", "Moscow", 55.756, 37.617},
        {"GB", "London", 51.507, -0.128},       {"DE", "Berlin", 52.520, 13.405},
        {"FR", "Paris", 48.857, 2.352},         {"BR", "Brasília", -15.794, -47.882},
        {"IN", "New Delhi", 28.614, 77.209},    {"ID", "Jakarta", -6.208, 106.846},
        {"NZ", "Wellington", -41.289, 174.777}, {"KR", "Seoul", 37.567, 126.978},
        {"ZA", "Pretoria", -25.747, 28.188},    {"NO", "Oslo", 59.914, 10.752},
    };
    for (const auto &row : capitals) {
        const auto position = latLngForCountry(QString::fromLatin1(row.code));
        ASSERT_TRUE(position) << row.code;
        EXPECT_NEAR(position->latitude, row.latitude, 0.1) << row.code << " " << row.city;
        EXPECT_NEAR(position->longitude, row.longitude, 0.1) << row.code << " " << row.city;
    }
}

TEST(CountryFlags, TrimmedCodesInAnyCaseFindTheShippedImages)
{
    EXPECT_EQ(CountryFlags::source(QStringLiteral(" US ")), QUrl(QStringLiteral("qrc:/assets/flags/us.svg")));
    EXPECT_EQ(CountryFlags::source(QStringLiteral("hk")), QUrl(QStringLiteral("qrc:/assets/flags/hk.svg")));
    EXPECT_TRUE(CountryFlags::source(QStringLiteral("xx")).isEmpty());
    EXPECT_TRUE(CountryFlags::source(QString()).isEmpty());
}

TEST(CountryFlags, ExactlyTheListedCodesHaveShippedImages)
{
    const QStringList listed = QStringLiteral(
        "ae ar at au bd be br ca ch cl cn cz de dk eg es fi fr gb gr hk hu id ie il in it jp kh kr kz "
        "la lk mm mn mo mx my ng nl no np nz ph pk pl pt ro ru sa se sg th tr tw ua us vn za")
        .split(QLatin1Char(' '));
    QStringList known;
    for (const char *code : CountryFlags::codes())
        known.append(QString::fromLatin1(code));
    EXPECT_EQ(known, listed);
    for (const QString &code : listed) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/flags/%1.svg").arg(code))) << code.toStdString();
        EXPECT_EQ(CountryFlags::source(code.toUpper()), QUrl(QStringLiteral("qrc:/assets/flags/%1.svg").arg(code)))
            << code.toStdString();
    }
}

}  // namespace
}  // namespace marvu
