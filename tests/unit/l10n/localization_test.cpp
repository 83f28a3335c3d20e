#include "l10n/api_error.h"
#include "l10n/app_localizations.h"
#include "utils/date_format.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace marvu {
namespace {

TEST(LocalizeApiError, KnownCodesBecomeSentencesAndALeadingCodeIsDropped)
{
    const struct {
        const char *error;
        const char *english;
        const char *chinese;
    } rows[] = {
        {"USERNAME_TAKEN", "Username already taken", "用户名已被使用"},
        {"register failed: USERNAME_TAKEN (409)", "Username already taken", "用户名已被使用"},
        {"this name is already taken", "Username already taken", "用户名已被使用"},
        {"RATE_LIMITED USERNAME_TAKEN", "Username already taken", "用户名已被使用"},
        {"DEVICE_FARM_CAP: limit",
         "This device has reached its account limit for the past 7 days. Please sign in with an existing "
         "account, or try again in a few days.",
         "此设备最近 7 天内注册的账号已达上限。请改用已有账号登录，或 7 天后再试。"},
        {"IP_FARM_CAP",
         "Too many accounts have been created from this network in the past 24 hours. Please try again "
         "later or switch networks.",
         "此网络最近 24 小时内注册的账号过多。请稍后再试，或切换到其他网络。"},
        {"request refused (RATE_LIMITED), retry later", "Too many attempts. Please try again later.",
         "操作过于频繁，请稍后再试"},
        {"BAD_INPUT: password too short", "password too short", "password too short"},
        {"E42: with digits", "with digits", "with digits"},
        {"BAD_INPUT: X: nested", "X: nested", "X: nested"},
        {"bad_input: lower case stays", "bad_input: lower case stays", "bad_input: lower case stays"},
        {"AB: two letters stay", "AB: two letters stay", "AB: two letters stay"},
        {"BAD_INPUT:no blank stays", "BAD_INPUT:no blank stays", "BAD_INPUT:no blank stays"},
        {" BAD_INPUT: not at the start", " BAD_INPUT: not at the start", " BAD_INPUT: not at the start"},
        {"", "", ""},
    };
    const auto english = lookupAppLocalizations(QStringLiteral("en"));
    const auto chinese = lookupAppLocalizations(QStringLiteral("zh"));
    for (const auto &row : rows) {
        const QString error = QString::fromUtf8(row.error);
        EXPECT_EQ(localizeApiError(error, *english), QString::fromUtf8(row.english)) << row.error;
        EXPECT_EQ(localizeApiError(error, *chinese), QString::fromUtf8(row.chinese)) << row.error;
    }
}

TEST(AppLocalizations, LooksUpEnglishAndChineseOnlyWhateverTheRegion)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en"))->localeName(), QStringLiteral("en"));
    EXPECT_TRUE(lookupAppLocalizations(QStringLiteral("zh"))->isChinese());
    EXPECT_FALSE(lookupAppLocalizations(QStringLiteral("en"))->isChinese());
    try {
        lookupAppLocalizations(QStringLiteral("fr"));
        FAIL() << "fr was accepted";
    } catch (const std::invalid_argument &error) {
        EXPECT_NE(std::string(error.what()).find("\"fr\""), std::string::npos) << error.what();
    }

    EXPECT_TRUE(isSupported(QLocale(QStringLiteral("zh_TW"))));
    EXPECT_TRUE(isSupported(QLocale(QStringLiteral("zh_CN"))));
    EXPECT_TRUE(isSupported(QLocale(QStringLiteral("en_GB"))));
    EXPECT_FALSE(isSupported(QLocale(QStringLiteral("fr_FR"))));
}

TEST(AppLocalizations, BothLanguagesHaveTheSameKeysInTheSameOrder)
{
    const auto english = lookupAppLocalizations(QStringLiteral("en"))->texts();
    const auto chinese = lookupAppLocalizations(QStringLiteral("zh"))->texts();
    ASSERT_EQ(english.size(), chinese.size());
    for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_STREQ(english[i].key, chinese[i].key);
        EXPECT_GT(std::strlen(english[i].text), 0u) << english[i].key;
        EXPECT_GT(std::strlen(chinese[i].text), 0u) << chinese[i].key;
    }
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("zh"))->text("imageFallback"), QStringLiteral("图片 / Image"));
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en"))->text("imageFallback"), QStringLiteral("图片 / Image"));
}

TEST(AppLocalizations, NoKeyIsDefinedTwiceAcrossAreas)
{
    std::set<std::string> seen;
    for (const auto &entry : lookupAppLocalizations(QStringLiteral("en"))->texts())
        EXPECT_TRUE(seen.insert(entry.key).second) << entry.key;
}

TEST(DateFormat, WritesTheFieldsAsGivenWithTwoDigitsAndAnUnpaddedYear)
{
    const struct {
        QDate date;
        QTime time;
        const char *ymd;
        const char *ymdHms;
    } rows[] = {
        {QDate(2025, 3, 5), QTime(7, 8, 9), "2025-03-05", "2025-03-05 07:08:09"},
        {QDate(987, 12, 31), QTime(23, 59, 59), "987-12-31", "987-12-31 23:59:59"},
        {QDate(2024, 2, 29), QTime(0, 0, 0), "2024-02-29", "2024-02-29 00:00:00"},
    };
    for (const auto &row : rows) {
        for (const QDateTime &time : {QDateTime(row.date, row.time, Qt::UTC),
                                      QDateTime(row.date, row.time, QTimeZone(3600 * 9))}) {
            EXPECT_EQ(formatYmd(time), QString::fromLatin1(row.ymd));
            EXPECT_EQ(formatYmdHms(time), QString::fromLatin1(row.ymdHms));
        }
    }
}

}  // namespace
}  // namespace marvu
