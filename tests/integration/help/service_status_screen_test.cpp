/*
 * Checks the service status model: its two status links and their defaults, opening and copying a
 * link, restoring access with a recovery code, and sharing the diagnostic export. A test that
 * needs a configuration answer registers it before open(), which signs in and starts the model.
 * Results are then read from the recording clipboard, snackbars, launcher, dialogs and share sheet
 * of the base fixture.
 */
#include "integration/help/help_screens_fixture.h"
#include "screens/service_status/service_status_screen_model.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class ServiceStatusScreenTest : public HelpScreensTest {
protected:
    void open(const char *role = "free")
    {
        start(role);
        m_screen = std::make_unique<ServiceStatusScreenModel>();
        m_screen->start(context());
    }

    // Signs with m_operator, the key the fixture trusts, so the mirror service accepts the code.
    // The recovery test compares codes built by separate calls, so one version must give the same
    // text each time.
    QString recoveryCode(qint64 version) const
    {
        return QString::fromUtf8(mirrorListText(signedMirrorList(m_operator, version, {QStringLiteral("https://m1.example/api/v1")})));
    }

    std::unique_ptr<ServiceStatusScreenModel> m_screen;
};

TEST_F(ServiceStatusScreenTest, DefaultLinksStandInForTheOnesTheConfigurationLeavesOut)
{
    // The 300 ms delay leaves time to read both defaults before the answer comes. The answer names
    // one link, so the other keeps its default afterwards.
    answer("GET", QStringLiteral("/config/public-app"), 200, R"({"statusChannelGitHub":"https://status.example/"})", 300ms);
    open();
    EXPECT_EQ(m_screen->telegramLink(), ServiceStatusScreenModel::defaultTelegramLink);
    EXPECT_EQ(m_screen->gitHubLink(), ServiceStatusScreenModel::defaultGitHubLink);
    ASSERT_TRUE(eventually([&] { return m_screen->gitHubLink() == "https://status.example/"; }));
    EXPECT_EQ(m_screen->telegramLink(), ServiceStatusScreenModel::defaultTelegramLink);

    m_screen->copyLink(m_screen->gitHubLink());
    EXPECT_EQ(m_clipboard.content, "https://status.example/");
    ASSERT_EQ(m_snacks.shown.size(), 1);
    EXPECT_EQ(m_snacks.shown[0].text, "Copied: https://status.example/");
    EXPECT_EQ(m_snacks.shown[0].displayMs, 2000);
}

TEST_F(ServiceStatusScreenTest, OnlyWebAndMailStatusLinksAreOpened)
{
    answer("GET", QStringLiteral("/config/public-app"), 500, "{}");
    open();
    for (const char *link : {"https://t.me/status", "file:///home/user/.ssh/id_rsa", "smb://host/share", "mailto:ops@example.com"})
        m_screen->openLink(QString::fromLatin1(link));
    // Set after the loop, so the earlier links open normally. The launcher records the attempt
    // even when it fails, which is why the down.example link is still among the opened ones.
    m_launcher->failure = "no browser";
    m_screen->openLink(QStringLiteral("https://down.example/"));
    EXPECT_EQ(m_launcher->opened,
              (QList<QUrl>{QUrl("https://t.me/status"), QUrl("mailto:ops@example.com"), QUrl("https://down.example/")}));
    // Links never opened pass in silence; the one nothing could open says so and offers the copy.
    ASSERT_EQ(m_snacks.texts(), QStringList{"No browser is set up to open this link."});
    EXPECT_EQ(m_snacks.shown[0].actionLabel, "Copy link");
    m_snacks.takeAction(0);
    EXPECT_EQ(m_clipboard.content, "https://down.example/");
}

TEST_F(ServiceStatusScreenTest, TheRecoveryCodeStartsFromTheClipboardAndIsAdoptedWhateverItsVersion)
{
    open();
    // The service starts at version 5, so the last row, which enters version 2, shows that a code
    // typed by the user may go back to an older list.
    ASSERT_TRUE(runTask(m_mirrors->importSignedConfig(recoveryCode(5))));
    struct Row {
        std::optional<QString> clipboard;
        QString field;
        QVariant answer;
        QString snack;  // empty: none
    } rows[] = {
        {QStringLiteral("   \n "), QString(), QVariant(), QString()},
        {std::nullopt, QString(), QVariant(false), QString()},
        {QStringLiteral("  junk  "), QStringLiteral("junk"), QVariant(QStringLiteral("junk")), QStringLiteral("Invalid or unverified recovery code.")},
        {recoveryCode(2), recoveryCode(2), QVariant(recoveryCode(2)), QStringLiteral("Access restored.")},
    };
    for (const Row &row : rows) {
        m_snacks.shown.clear();
        m_clipboard.content = row.clipboard;
        // Closed dialogs stay in the recorded requests, so each row looks for one more than
        // before.
        const qsizetype before = m_dialogs.requests.size();
        m_screen->restore();
        ASSERT_EQ(m_dialogs.requests.size(), before + 1);
        EXPECT_EQ(m_dialogs.requests.last().properties.value("code").toString(), row.field);
        m_dialogs.closeNext(row.answer);
        if (row.snack.isEmpty()) {
            // There is no event to wait for when nothing should appear, so a stray snackbar gets
            // 50 ms to show up.
            QTest::qWait(50);
            EXPECT_TRUE(m_snacks.shown.isEmpty());
            continue;
        }
        ASSERT_TRUE(eventually([&] { return !m_snacks.shown.isEmpty(); }));
        EXPECT_EQ(m_snacks.shown[0].text, row.snack);
        EXPECT_EQ(m_snacks.shown[0].displayMs, 3000);
    }
    EXPECT_EQ(m_mirrors->configVersion(), 2);
}

TEST_F(ServiceStatusScreenTest, TheExportIsSharedWithItsTextAndAFailureIsToldOnlyWhileShown)
{
    open("vip");
    runTask(m_screen->exportNow());
    EXPECT_EQ(m_export->builtFor, "vip");
    ASSERT_EQ(m_share.shares.size(), 1);
    EXPECT_EQ(m_share.shares[0].path, "/private/diagnostic-1.json.gz");
    EXPECT_EQ(m_share.shares[0].text, "MARVU diagnostic file");
    EXPECT_TRUE(m_snacks.shown.isEmpty());

    // A share sheet that fails gives the same message as an export that could not be built.
    m_share.fail = true;
    runTask(m_screen->exportNow());
    EXPECT_EQ(m_snacks.texts(), QStringList{"Export failed, please try again later."});

    // Leaving while the bundle is written: the failure says nothing.
    m_snacks.shown.clear();
    // The build is held, the screen destroyed, and then the build released to throw. The failure
    // thus arrives when its screen is gone, and no snackbar may follow.
    m_export->fail = true;
    m_export->hold = true;
    m_screen->exportDiagnostic();
    m_screen.reset();
    m_export->released.complete();
    QTest::qWait(50);
    EXPECT_TRUE(m_snacks.shown.isEmpty());
}

TEST_F(ServiceStatusScreenTest, WithoutAShareSheetTheExportFails)
{
    start();
    // The other hosts stay in place, so the failure message still lands in m_snacks.
    ScreenContext bare = context();
    bare.shareSheet = nullptr;
    ServiceStatusScreenModel screen;
    screen.start(bare);
    runTask(screen.exportNow());
    EXPECT_EQ(m_snacks.texts(), QStringList{"Export failed, please try again later."});
}

}  // namespace
