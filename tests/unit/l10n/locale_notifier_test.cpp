#include "fixtures/ui/memory_preferences_store.h"
#include "l10n/l10n.h"
#include "l10n/locale_follower.h"
#include "l10n/locale_notifier.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace marvu {
namespace {

void runQueuedCalls()
{
    QCoreApplication::processEvents();
}

TEST(LocaleNotifier, StartsInEnglishThenTakesTheStoredOrSystemLanguage)
{
    const struct {
        std::optional<QString> stored;
        const char *system;
        const char *expected;
    } rows[] = {
        {std::nullopt, "zh", "zh"},
        {std::nullopt, "en", "en"},
        {std::nullopt, "fr", "en"},
        {QStringLiteral("en"), "zh", "en"},
        {QStringLiteral("zh"), "en", "zh"},
        {QStringLiteral("fr"), "zh", "fr"},
    };
    for (const auto &row : rows) {
        MemoryPreferencesStore preferences;
        if (row.stored)
            preferences.setString(LocaleNotifier::preferenceKey, *row.stored);
        LocaleNotifier notifier(preferences, QString::fromLatin1(row.system));
        EXPECT_EQ(notifier.state(), QStringLiteral("en")) << "first frame";
        runQueuedCalls();
        EXPECT_EQ(notifier.state(), QString::fromLatin1(row.expected))
            << "stored " << row.stored.value_or("none").toStdString() << ", system " << row.system;
    }
}

TEST(LocaleNotifier, SetLocaleTakesEffectAtOnceAndIsStored)
{
    MemoryPreferencesStore preferences;
    LocaleNotifier notifier(preferences, QStringLiteral("en"));
    runQueuedCalls();
    notifier.setLocale(QStringLiteral("zh"));
    EXPECT_EQ(notifier.state(), QStringLiteral("zh"));
    EXPECT_EQ(preferences.getString(LocaleNotifier::preferenceKey), QStringLiteral("zh"));
}

TEST(LocaleNotifier, TheStartupValueWinsOverAChoiceMadeBeforeItIsApplied)
{
    MemoryPreferencesStore preferences;
    LocaleNotifier notifier(preferences, QStringLiteral("zh"));
    notifier.setLocale(QStringLiteral("en"));
    runQueuedCalls();
    EXPECT_EQ(notifier.state(), QStringLiteral("zh"));
    EXPECT_EQ(preferences.getString(LocaleNotifier::preferenceKey), QStringLiteral("en"));
}

TEST(L10n, TextsSwitchAtOnceAndUnsupportedLanguagesFallBackToEnglish)
{
    MemoryPreferencesStore preferences;
    preferences.setString(LocaleNotifier::preferenceKey, QStringLiteral("zh"));
    LocaleNotifier notifier(preferences, QStringLiteral("en"));
    L10n l10n;
    LocaleFollower follower(notifier, l10n);
    QSignalSpy changed(&l10n, &L10n::localizationChanged);

    EXPECT_EQ(l10n.localeName(), QStringLiteral("en"));
    EXPECT_EQ(l10n.texts()->value(QStringLiteral("apiErrorRateLimited")),
              QStringLiteral("Too many attempts. Please try again later."));
    runQueuedCalls();
    EXPECT_TRUE(l10n.isChinese());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(l10n.texts()->value(QStringLiteral("apiErrorRateLimited")), QStringLiteral("操作过于频繁，请稍后再试"));
    EXPECT_EQ(l10n.country(QStringLiteral("jp"), QStringLiteral("Japan")), QStringLiteral("日本"));

    notifier.setLocale(QStringLiteral("fr"));
    EXPECT_EQ(l10n.localeName(), QStringLiteral("en"));
    EXPECT_EQ(l10n.country(QStringLiteral("jp"), QStringLiteral("Japan")), QStringLiteral("Japan"));
}

}  // namespace
}  // namespace marvu
