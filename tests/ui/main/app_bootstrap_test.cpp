#include "fixtures/fake_backend/fake_backend.h"
#include "main/app_bootstrap.h"
#include "providers/locale_notifier.h"
#include "providers/secure_store_provider.h"
#include "providers/theme_notifier.h"
#include "services/encrypted_file_store.h"
#include "services/json_preferences_store.h"
#include "services/system/qml_share_sheet.h"
#include "services/xray_config_file.h"
#include "state/root_scope.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"
#include "theme/app_theme.h"
#include "views/app_hosts.h"

#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace marvu {
namespace {

using namespace std::chrono_literals;

// Boots the module's root into an offscreen view, with the data folders in a temporary place.
class AppBootstrapTest : public testing::Test {
protected:
    AppBootstrapTest()
    {
        // Where the preferences store of the root scope keeps its file.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
    }

    ~AppBootstrapTest() override { qunsetenv("XDG_DATA_HOME"); }

    QString secureFolder() const { return m_dataHome.filePath(QStringLiteral("secure")); }

    static void storePreference(const QString &key, const QString &value)
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        JsonPreferencesStore(folder + QStringLiteral("/preferences.json")).setString(key, value);
    }

    // Returns once the root view shows its pages, after the secure store has been chosen.
    void start()
    {
        ASSERT_TRUE(AppBootstrap({secureFolder(), 200ms}).start(*m_view));
        QQuickItem *root = m_view->rootObject();
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([root] { return root->property("started").toBool(); }));
    }

    // The text of a button of the first-run introduction, which the root view shows on fresh preferences.
    QString introductionText(const char *name) const
    {
        const auto *button = m_view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
        return button ? button->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

    QTemporaryDir m_dataHome;
    // The root view starts the mirror and block-list loading: they reach this backend only.
    fake::FakeBackend m_backend;
    test::ScopedMirrorBases m_bases{{m_backend.listen().toString() + QStringLiteral("/api/v1")}};
    std::unique_ptr<QQuickView> m_view = std::make_unique<QQuickView>();
};

TEST_F(AppBootstrapTest, RootScopeUsesTheChosenSecureStoreAndEndsWithTheView)
{
    // A file store that already holds values is kept, whatever keychain the machine has.
    test::runTask(EncryptedFileStore(secureFolder()).write(QStringLiteral("access_token"), QStringLiteral("kept")));

    start();

    const std::shared_ptr<SecureStore> store = RootScope::current().read(secureStoreProvider);
    EXPECT_EQ(test::runTask(store->read(QStringLiteral("access_token"))), QStringLiteral("kept"));

    m_view.reset();
    EXPECT_THROW(RootScope::current(), std::logic_error);
}

TEST_F(AppBootstrapTest, AnEngineConfigurationThatARunLeftBehindIsRemovedAtTheNextStart)
{
    const QString leftover = writeXrayConfig(Server{}, {}, xrayConfigFolder()).path;
    ASSERT_TRUE(QFile::exists(leftover));

    start();

    EXPECT_FALSE(QFile::exists(leftover)) << "the node's credentials outlived the run that wrote them";
}

// The save dialog behind a share is made at the first share, not with the root view, and still opens
// for it in the root's window.
TEST_F(AppBootstrapTest, TheSaveDialogIsMadeAtTheFirstShareAndOpensInTheWindow)
{
    start();
    const auto dialog = [this] { return m_view->rootObject()->findChild<QObject *>(QStringLiteral("shareFileDialog")); };
    EXPECT_EQ(dialog(), nullptr) << "made before anything was shared";

    const QString shared = m_dataHome.filePath(QStringLiteral("report.txt"));
    QFile file(shared);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("report") > 0);
    file.close();
    QmlShareSheet *sheet = AppHosts::of(m_view->engine())->shareSheet();
    QCoro::Task<void> sharing = sheet->shareFile(shared, {});

    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog()->property("visible").toBool(); }));
    EXPECT_EQ(dialog()->property("parentWindow").value<QWindow *>(), m_view.get());
    sheet->cancel();
    test::runTask(std::move(sharing));
}

TEST_F(AppBootstrapTest, StoredDarkModeGivesTheDarkPageBackground)
{
    storePreference(ThemeNotifier::preferenceKey, QStringLiteral("dark"));

    start();

    const QColor dark = buildDarkTheme().pageBackground;
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->color() == dark; })) << m_view->color().name().toStdString();
}

TEST_F(AppBootstrapTest, LanguageSwitchRefillsTheTexts)
{
    storePreference(LocaleNotifier::preferenceKey, QStringLiteral("en"));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return introductionText("onboardingNext") == QStringLiteral("Next"); }))
        << introductionText("onboardingNext").toStdString();

    const struct {
        const char *language;
        const char *title;
        const char *skip;
        const char *next;
    } rows[] = {{"zh", "KestavonVPN", "跳过", "下一步"}, {"en", "MARVU", "Skip", "Next"}};
    for (const auto &row : rows) {
        RootScope::current().notifier(localeProvider).setLocale(QString::fromLatin1(row.language));
        EXPECT_EQ(introductionText("onboardingSkip"), QString::fromUtf8(row.skip)) << row.language;
        EXPECT_EQ(introductionText("onboardingNext"), QString::fromUtf8(row.next)) << row.language;
        EXPECT_EQ(m_view->title(), QString::fromLatin1(row.title)) << row.language;
    }
}

}  // namespace
}  // namespace marvu
