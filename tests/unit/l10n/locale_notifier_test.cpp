#include "fixtures/ui/memory_preferences_store.h"
#include "l10n/l10n.h"
#include "providers/locale_follower.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "services/logger_service.h"
#include "state/provider_container.h"
#include "support/run_task.h"

#include <QLocale>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace marvu {
namespace {

using test::flushMicrotasks;

// A root scope over an in-memory preferences store and a given system language.
struct Scope {
    Scope(std::optional<QString> storedLanguage, const char *systemLanguage)
        : container({preferencesStoreProvider.overrideWithValue(preferences),
                     systemLanguageProvider.overrideWithValue(QString::fromLatin1(systemLanguage))})
    {
        if (storedLanguage)
            preferences->setString(LocaleNotifier::preferenceKey, *storedLanguage);
    }

    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    ProviderContainer container;
};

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
        Scope scope(row.stored, row.system);
        EXPECT_EQ(scope.container.read(localeProvider), QStringLiteral("en")) << "first frame";
        flushMicrotasks();
        EXPECT_EQ(scope.container.read(localeProvider), QString::fromLatin1(row.expected))
            << "stored " << row.stored.value_or(QStringLiteral("none")).toStdString() << ", system " << row.system;
    }
}

TEST(LocaleNotifier, SetLocaleTakesEffectAtOnceAndIsStored)
{
    Scope scope(std::nullopt, "en");
    flushMicrotasks();
    scope.container.notifier(localeProvider).setLocale(QStringLiteral("zh"));
    EXPECT_EQ(scope.container.read(localeProvider), QStringLiteral("zh"));
    EXPECT_EQ(scope.preferences->getString(LocaleNotifier::preferenceKey), QStringLiteral("zh"));
}

TEST(LocaleNotifier, AFailedWriteIsLoggedAndTheChoiceStays)
{
    Scope scope(std::nullopt, "en");
    flushMicrotasks();
    scope.preferences->failWrites();
    EXPECT_NO_THROW(scope.container.notifier(localeProvider).setLocale(QStringLiteral("zh")));
    EXPECT_EQ(scope.container.read(localeProvider), QStringLiteral("zh"));
    EXPECT_TRUE(LoggerService::instance().snapshot().contains(
        QStringLiteral("W/App: saving the language failed: write preference app_locale: disk full")));
}

TEST(LocaleNotifier, TheStartupValueWinsOverAChoiceMadeBeforeItIsApplied)
{
    Scope scope(std::nullopt, "zh");
    scope.container.notifier(localeProvider).setLocale(QStringLiteral("en"));
    flushMicrotasks();
    EXPECT_EQ(scope.container.read(localeProvider), QStringLiteral("zh"));
    EXPECT_EQ(scope.preferences->getString(LocaleNotifier::preferenceKey), QStringLiteral("en"));
}

TEST(L10n, TextsSwitchAtOnceAndUnsupportedLanguagesFallBackToEnglish)
{
    Scope scope(QStringLiteral("zh"), "en");
    L10n l10n;
    QSignalSpy changed(&l10n, &L10n::localizationChanged);
    LocaleFollower follower(scope.container, l10n);

    EXPECT_EQ(l10n.localeName(), QStringLiteral("en"));
    EXPECT_EQ(l10n.texts()->value(QStringLiteral("apiErrorRateLimited")),
              QStringLiteral("Too many attempts. Please try again later."));
    flushMicrotasks();
    EXPECT_TRUE(l10n.isChinese());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(l10n.texts()->value(QStringLiteral("apiErrorRateLimited")), QStringLiteral("操作过于频繁，请稍后再试"));
    EXPECT_EQ(l10n.country(QStringLiteral("jp"), QStringLiteral("Japan")), QStringLiteral("日本"));

    scope.container.notifier(localeProvider).setLocale(QStringLiteral("fr"));
    EXPECT_EQ(l10n.localeName(), QStringLiteral("en"));
    EXPECT_EQ(l10n.country(QStringLiteral("jp"), QStringLiteral("Japan")), QStringLiteral("Japan"));
}

TEST(LocaleFollower, QtDefaultLocaleAndEngineLanguageFollowTheAppLanguage)
{
    const QLocale before;
    Scope scope(QStringLiteral("zh"), "en");
    L10n l10n;
    QQmlEngine engine;
    LocaleFollower follower(scope.container, l10n, &engine);
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(engine.uiLanguage(), QStringLiteral("en"));

    flushMicrotasks();
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(engine.uiLanguage(), QStringLiteral("zh"));

    scope.container.notifier(localeProvider).setLocale(QStringLiteral("fr"));
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(engine.uiLanguage(), QStringLiteral("en"));
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace marvu
