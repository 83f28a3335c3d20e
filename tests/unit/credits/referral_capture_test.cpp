/*
 * Checks how an invite code and a campaign tag are picked out of clipboard text for registration.
 * ReferralCaptureService consults a consumed flag in the preferences first; if it is unset, the
 * clipboard is read and both parts are parsed independently. markConsumed sets the flag, so that
 * later captures, also by a new service on the same store, answer empty without a clipboard read.
 * ReferralInviteCapture passes both calls on to the service. The fixture's store and clipboard are
 * fakes, so tests can inspect the flag and the number of reads.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/ui/fake_clipboard.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"
#include "screens/referral/invite_message.h"
#include "screens/register/referral_invite_capture.h"
#include "services/referral_capture_service.h"
#include "services/store_error.h"
#include "support/run_task.h"
#include "utils/debug_line.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// A preferences store whose every read and write fails.
class BrokenPreferencesStore final : public PreferencesStore {
public:
    std::optional<bool> getBool(const QString &) const override { fail(); }
    std::optional<qint64> getInt(const QString &) const override { fail(); }
    std::optional<double> getDouble(const QString &) const override { fail(); }
    std::optional<QString> getString(const QString &) const override { fail(); }
    std::optional<QStringList> getStringList(const QString &) const override { fail(); }
    bool contains(const QString &) const override { fail(); }
    void setBool(const QString &, bool) override { fail(); }
    void setInt(const QString &, qint64) override { fail(); }
    void setDouble(const QString &, double) override { fail(); }
    void setString(const QString &, const QString &) override { fail(); }
    void setStringList(const QString &, const QStringList &) override { fail(); }
    void remove(const QString &) override { fail(); }

private:
    // The noreturn mark lets the getters call it without returning a value themselves.
    [[noreturn]] static void fail() { throw StoreError("preferences: disk on fire"); }
};

// Uses the real composer, so the capture is tested against the text the app itself builds and the
// two cannot drift apart unnoticed.
QString invitation(const AppLocalizations &texts)
{
    ReferralStats stats;
    stats.referralCode = QStringLiteral("K7M2QX");
    PublicReferralConfig config;
    config.downloadPrimaryUrl = QStringLiteral("https://example.org/download");
    config.downloadBackupUrl = QStringLiteral("https://mirror.example.org/marvu");
    return composeInviteMessage(texts, stats, config);
}

struct CaptureCase {
    const char *name;
    QString clipboard;
    std::optional<QString> code;
    std::optional<QString> tag;
};

class ReferralCaptureTest : public ::testing::Test {
protected:
    // Puts the text on the clipboard and runs a capture to its end; nullopt stands for a clipboard
    // without text.
    ReferralCapture capture(std::optional<QString> text)
    {
        m_clipboard->content = std::move(text);
        return runTask(m_service.tryCaptureAll());
    }

    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<FakeClipboard> m_clipboard = std::make_shared<FakeClipboard>();
    // Must stay below the store and the clipboard: members are initialised in declaration order,
    // and the service is built from both pointers.
    ReferralCaptureService m_service{m_preferences, m_clipboard};
};

TEST_F(ReferralCaptureTest, PicksTheCodeAndTheTagOutOfTheClipboard)
{
    const std::optional<QString> none;
    const QString nbsp(QChar(0x00A0));
    const QString ideographicSpace(QChar(0x3000));
    // Unicode case folding maps this sign to k, so a case-insensitive match by Unicode rules would
    // accept it; the long s further down has the same relation to s.
    const QString kelvin(QChar(0x212A));
    // A code is six characters after its label, made upper case; a tag is made lower case and cut
    // at 64. ABCDEFGH gives ABCDEF, whereas AB0CDE gives nothing, since a 0 or an O among the six
    // rejects the match instead of shortening it.
    const CaptureCase cases[] = {
        {"English invitation", invitation(AppLocalizationsEn()), QStringLiteral("K7M2QX"), none},
        {"Chinese invitation", invitation(AppLocalizationsZh()), QStringLiteral("K7M2QX"), none},
        {"lower-case code after the Chinese label", QStringLiteral("邀请码：k7m2qx"), QStringLiteral("K7M2QX"), none},
        {"label in one word", QStringLiteral("invitecode:ABC234"), QStringLiteral("ABC234"), none},
        {"label in any case", QStringLiteral("INVITE Code: abc234"), QStringLiteral("ABC234"), none},
        {"space before the colon", QStringLiteral("invite code :ABC234"), none, none},
        {"ECMAScript white space", QStringLiteral("invite") + ideographicSpace + QStringLiteral("code:") + nbsp + QStringLiteral("ABC234"),
         QStringLiteral("ABC234"), none},
        {"a longer run gives its first six", QStringLiteral("邀请码：ABCDEFGH"), QStringLiteral("ABCDEF"), none},
        {"a zero among the six", QStringLiteral("邀请码：AB0CDE"), none, none},
        {"the letter O among the six", QStringLiteral("invite code: ABOCDE"), none, none},
        {"the Kelvin sign is not K", QStringLiteral("invite code: ") + kelvin + QStringLiteral("7M2QX"), none, none},
        {"a tag keeps its hyphen, lower case", QStringLiteral("src:Ab-9"), none, QStringLiteral("ab-9")},
        {"src glued to a word", QStringLiteral("xsrc:abc"), none, none},
        {"the long s is not s", QString(QChar(0x017F)) + QStringLiteral("rc:abc"), none, none},
        {"Chinese channel label", QStringLiteral("渠道：ABC"), none, QStringLiteral("abc")},
        {"a tag starting with a hyphen", QStringLiteral("src:-a"), none, none},
        {"a tag of 70 characters gives 64", QStringLiteral("src: ") + QString(70, QLatin1Char('t')), none, QString(64, QLatin1Char('t'))},
        {"both, independently", QStringLiteral("渠道：Web-2 邀请码：K7M2QX"), QStringLiteral("K7M2QX"), QStringLiteral("web-2")},
        {"empty text", QString(), none, none},
    };
    // One service handles all rows, which works because capturing does not mark it consumed.
    for (const CaptureCase &row : cases) {
        const ReferralCapture captured = capture(row.clipboard);
        EXPECT_EQ(captured.referralCode, row.code) << row.name;
        EXPECT_EQ(captured.campaignTag, row.tag) << row.name;
    }
    EXPECT_EQ(capture(std::nullopt), ReferralCapture());
}

TEST_F(ReferralCaptureTest, OnceConsumedItAnswersNothingWithoutReadingTheClipboard)
{
    EXPECT_EQ(capture(QStringLiteral("邀请码：K7M2QX")).referralCode, QStringLiteral("K7M2QX"));
    // Capturing changes nothing: a second opening captures again.
    EXPECT_EQ(capture(QStringLiteral("邀请码：K7M2QX")).referralCode, QStringLiteral("K7M2QX"));
    // Taken after two captures, so an unchanged count later shows that the flag is checked before
    // the clipboard is touched.
    const int reads = m_clipboard->reads;
    runTask(m_service.markConsumed());
    EXPECT_EQ(m_preferences->getBool(ReferralCaptureService::consumedKey), true);
    EXPECT_EQ(capture(QStringLiteral("邀请码：K7M2QX")), ReferralCapture());
    EXPECT_EQ(m_clipboard->reads, reads);

    // The next run starts consumed.
    ReferralCaptureService nextRun(m_preferences, m_clipboard);
    // This service was never told of the consumption itself, so its empty answer must come from
    // the stored flag.
    EXPECT_EQ(runTask(nextRun.tryCaptureAll()), ReferralCapture());
    EXPECT_EQ(m_clipboard->reads, reads);
}

TEST_F(ReferralCaptureTest, TheRegistrationFormGetsBothPartsAndItsConsumptionSwitchesTheCaptureOff)
{
    auto service = std::make_shared<ReferralCaptureService>(m_preferences, m_clipboard);
    ReferralInviteCapture form(service);
    m_clipboard->content = QStringLiteral("渠道：Web-2 邀请码：k7m2qx");
    const CapturedInvite invite = runTask(form.tryCaptureAll());
    EXPECT_EQ(invite.campaignTag, QStringLiteral("web-2"));
    EXPECT_EQ(invite.referralCode, QStringLiteral("K7M2QX"));

    // Goes through the form, yet both the stored flag and the service's own answer below change.
    runTask(form.markConsumed());
    EXPECT_EQ(m_preferences->getBool(ReferralCaptureService::consumedKey), true);
    const CapturedInvite after = runTask(form.tryCaptureAll());
    EXPECT_FALSE(after.campaignTag.has_value());
    EXPECT_FALSE(after.referralCode.has_value());
    EXPECT_EQ(runTask(service->tryCaptureAll()), ReferralCapture()) << "the service itself is off";
}

TEST_F(ReferralCaptureTest, ABrokenPreferencesStoreCapturesNothingAndStillSwitchesTheRunOff)
{
    QStringList lines;
    const ScopedDebugLineCapture debug([&lines](const QString &line) { lines.append(line); });
    auto clipboard = std::make_shared<FakeClipboard>();
    clipboard->content = QStringLiteral("邀请码：K7M2QX");
    ReferralCaptureService service(std::make_shared<BrokenPreferencesStore>(), clipboard);
    // The flag cannot be read, and the answer is empty even though the clipboard holds a valid
    // code.
    EXPECT_EQ(runTask(service.tryCaptureAll()), ReferralCapture());
    // The failed write must not escape as an exception: it ends as a debug line, and the capture
    // below still answers empty.
    runTask(service.markConsumed());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("[ReferralCaptureService] markConsumed write failed: ")) << lines.last().toStdString();
    EXPECT_EQ(runTask(service.tryCaptureAll()), ReferralCapture());
    // Covers both captures above: neither touched the clipboard.
    EXPECT_EQ(clipboard->reads, 0);
}

}  // namespace
