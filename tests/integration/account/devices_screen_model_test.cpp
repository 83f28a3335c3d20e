/*
 * Drives the devices page's view model against a fake backend and checks the rows, dialogs,
 * requests and messages that come out. A test sets the list answer before it opens the model,
 * waits until the model has left "loading", and then runs an action. Dialog answers are queued
 * before the action that asks for them. Where list requests are counted, the request log is
 * cleared after the first load, so 1 means one reload and 0 means none.
 */
#include "integration/account/account_screen_fixture.h"
#include "screens/devices/devices_screen_model.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

Json device(const char *id, const char *label, bool current, const char *platform = "windows")
{
    return Json{{"id", id},
                {"label", label},
                {"model", "Windows 11 Pro"},
                {"platform", platform},
                {"isCurrentDevice", current},
                {"lastSeenAt", "2023-11-14T22:10:00Z"}};
}

class DevicesTest : public AccountScreenTest {
protected:
    // Replaces the answer to the list request, so a later call decides what the next reload
    // brings. A delay leaves time to look at the page during a load.
    void answerDevices(const Json &devices, std::chrono::milliseconds delay = 0ms)
    {
        m_backend.route("GET", api("/devices"), FakeReply::json(200, text(devices)).after(delay));
    }

    // The devices page once its first list has arrived.
    std::unique_ptr<DevicesScreenModel> openLoaded()
    {
        auto model = open<DevicesScreenModel>();
        // Leaving "loading" can also mean "error", so a test that depends on the rows checks them
        // itself. This cannot be an ASSERT, which needs a function that returns void.
        EXPECT_TRUE(eventually([&] { return model->phase() != "loading"; }));
        return model;
    }

    static QStringList labels(const DevicesScreenModel &model)
    {
        QStringList found;
        for (const QVariant &row : model.rows())
            found.append(row.toMap().value("label").toString());
        return found;
    }

    int listRequests() const { return requestsTo("GET", "/devices"); }

    // One current device and two others, so signing out the others has something to act on. The
    // markup in the first label must come back as typed, and the platforms lead to different
    // icons.
    const Json m_three = Json::array({device("d1", "<b>Ann's PC</b>", true), device("d2", "Phone", false, "android"),
                                      device("d3", "Browser", false, "web")});
};

TEST_F(DevicesTest, RowsKeepTheBackendsOrderAndOfferTheSignOutAllAndTheWebNote)
{
    Json devices = m_three;
    devices[1]["appVersionCode"] = 8;
    devices[1]["lastSeenIpMasked"] = "203.0.*.*";
    answerDevices(devices);
    const auto model = openLoaded();

    ASSERT_EQ(model->phase(), "data");
    EXPECT_EQ(labels(*model), QStringList({"<b>Ann's PC</b>", "Phone", "Browser"}));
    const QVariantMap phone = model->rows().at(1).toMap();
    // Model, age, version and masked address are joined in this order. The age is cut to whole
    // minutes: from 22:10:00 to the test clock's 22:13:20 is 3 min 20 s, shown as 3.
    EXPECT_EQ(phone.value("subtitle").toString(), "Windows 11 Pro · 3 minutes ago · v8 · 203.0.*.*");
    EXPECT_EQ(phone.value("icon").toString(), "smartphone");
    EXPECT_FALSE(phone.value("isCurrent").toBool());
    EXPECT_TRUE(model->rows().at(0).toMap().value("isCurrent").toBool());
    EXPECT_TRUE(model->rows().at(2).toMap().value("isWeb").toBool());
    EXPECT_EQ(model->rows().at(2).toMap().value("icon").toString(), "public");
    EXPECT_TRUE(model->showSignOutOthers());
    EXPECT_TRUE(model->showWebInfo());
}

TEST_F(DevicesTest, TheCurrentDeviceAloneCanBeRenamedButNotSignedOut)
{
    answerDevices(Json::array({device("d1", "Ann's PC", true)}));
    const auto model = openLoaded();
    EXPECT_FALSE(model->showSignOutOthers());
    EXPECT_FALSE(model->showWebInfo());

    // Removing the current device stops before the question is put, so no dialog is recorded and
    // no queued answer is used up.
    runTask(model->removeDevice("d1"));
    EXPECT_TRUE(m_dialogs.requests.isEmpty());

    m_dialogs.answers.push_back(QStringLiteral("Work PC"));
    m_backend.route("PATCH", api("/devices/d1"), FakeReply::json(200, "{}"));
    runTask(model->renameDevice("d1"));
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().properties.value("label").toString(), "Ann's PC");
    EXPECT_EQ(requestsTo("PATCH", "/devices/d1"), 1);
}

TEST_F(DevicesTest, ARenameSendsTheTrimmedTextUnlessNothingIsLeft)
{
    answerDevices(m_three);
    m_backend.route("PATCH", api("/devices/d2"), FakeReply::json(200, "{}"));
    const auto model = openLoaded();
    // Fifty characters as typed: a space, 48 times x and a space. Trimming leaves 48, and that is
    // what must be sent.
    const QString fifty = QStringLiteral(" ") + QString(48, QLatin1Char('x')) + QStringLiteral(" ");
    const struct {
        const char *name;
        QVariant answer;
        std::optional<QString> sent;
    } rows[] = {
        {"dismissed", QVariant(), std::nullopt},
        {"only spaces", QStringLiteral("   "), std::nullopt},
        {"50 characters with padding", fifty, QString(48, QLatin1Char('x'))},
        {"the old label", QStringLiteral("Phone"), QStringLiteral("Phone")},
    };
    for (const auto &row : rows) {
        // Each round counts only its own requests. The reload of the round before has already been
        // waited for, so it cannot slip into this count.
        m_backend.clearRequests();
        m_dialogs.answers.push_back(row.answer);
        runTask(model->renameDevice("d2"));
        const QList<RecordedRequest> sent = m_backend.requestsTo("PATCH", api("/devices/d2"));
        // An empty optional means that nothing may be sent, which holds for a dismissed dialog as
        // for three spaces. An unchanged label is no such case: "Phone" is sent again.
        if (!row.sent) {
            EXPECT_TRUE(sent.isEmpty()) << row.name;
            continue;
        }
        ASSERT_EQ(sent.size(), 1) << row.name;
        EXPECT_EQ(Json::parse(sent.first().body.toStdString()), Json({{"label", row.sent->toStdString()}})) << row.name;
        // The list is fetched again after the change.
        EXPECT_TRUE(eventually([&] { return listRequests() == 1; })) << row.name;
    }
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

TEST_F(DevicesTest, ARefusedActionShowsTheServiceTextAndKeepsTheList)
{
    answerDevices(m_three);
    // The body's "forbidden" is not what the user reads; the message is built from the action and
    // the status, as in "Delete failed (403)".
    m_backend.route("DELETE", api("/devices/d2"), FakeReply::json(403, R"({"message":"forbidden"})"));
    m_backend.route("PATCH", api("/devices/d3"), FakeReply::json(500, "{}"));
    const auto model = openLoaded();
    m_backend.clearRequests();

    m_dialogs.answers.push_back(true);
    runTask(model->removeDevice("d2"));
    m_dialogs.answers.push_back(QStringLiteral("Laptop"));
    runTask(model->renameDevice("d3"));

    EXPECT_EQ(m_snackbar.texts(), QStringList({"Exception: Delete failed (403)", "Exception: Rename failed (500)"}));
    // A reload started by mistake would reach the backend a little later, so the count is taken
    // after 50 ms; checked at once, 0 would prove little.
    QTest::qWait(50);
    EXPECT_EQ(listRequests(), 0);
    EXPECT_EQ(labels(*model), QStringList({"<b>Ann's PC</b>", "Phone", "Browser"}));
}

TEST_F(DevicesTest, SignOutAsksFirstNamingTheDeviceAndSaysNothingOnSuccess)
{
    useLanguage("zh");
    answerDevices(m_three);
    m_backend.route("DELETE", api("/devices/d2"), FakeReply::json(200, "{}"));
    const auto model = openLoaded();
    m_backend.clearRequests();

    m_dialogs.answers.push_back(false);
    runTask(model->removeDevice("d2"));
    EXPECT_EQ(requestsTo("DELETE", "/devices/d2"), 0);

    m_dialogs.answers.push_back(true);
    runTask(model->removeDevice("d2"));
    // Both questions are recorded, the declined one too, so the last entry is the confirmed one.
    ASSERT_EQ(m_dialogs.requests.size(), 2);
    const QVariantMap question = m_dialogs.requests.last().properties;
    EXPECT_EQ(question.value("title").toString(), "退出该设备？");
    EXPECT_EQ(question.value("message").toString(), "将从您的账户中登出 Phone。");
    EXPECT_EQ(question.value("confirmLabel").toString(), "删除");
    EXPECT_TRUE(question.value("destructive").toBool());
    EXPECT_EQ(requestsTo("DELETE", "/devices/d2"), 1);
    EXPECT_TRUE(eventually([&] { return listRequests() == 1; }));
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

TEST_F(DevicesTest, SigningOutTheOthersReportsTheCountAndReloads)
{
    answerDevices(m_three);
    const auto model = openLoaded();
    // The backend may answer with a bare number or with an object whose "kicked" holds it, and
    // both are read alike. English has separate wordings for 0, 1 and more, while Chinese words
    // only 0 differently.
    const struct {
        const char *language;
        QByteArray answer;
        const char *message;
    } rows[] = {
        {"en", "0", "No other devices were signed out"},
        {"en", "1", "1 device signed out"},
        {"en", R"({"kicked":3})", "3 devices signed out"},
        {"zh", "0", "没有其他设备被登出"},
        {"zh", R"({"kicked":1})", "已登出 1 台设备"},
        {"zh", "2", "已登出 2 台设备"},
    };
    for (const auto &row : rows) {
        // The language changes while the page stays open, so the message must follow the language
        // of the moment and not the one the model was opened with.
        useLanguage(row.language);
        m_backend.route("POST", api("/auth/logout-all"), FakeReply::json(200, row.answer));
        m_backend.clearRequests();
        m_snackbar.shown.clear();
        m_dialogs.answers.push_back(true);
        runTask(model->logoutOthers());
        EXPECT_EQ(m_snackbar.texts(), QStringList({QString::fromUtf8(row.message)})) << row.answer.constData();
        EXPECT_TRUE(eventually([&] { return listRequests() == 1; })) << row.answer.constData();
    }
    ASSERT_FALSE(m_dialogs.requests.isEmpty());
    EXPECT_EQ(m_dialogs.requests.last().properties.value("title").toString(), "登出所有其他设备？");
    EXPECT_EQ(m_dialogs.requests.last().properties.value("confirmLabel").toString(), "确认");

    m_snackbar.shown.clear();
    // The language is still Chinese here, yet the failure text stays English.
    m_backend.route("POST", api("/auth/logout-all"), FakeReply::json(500, "{}"));
    m_dialogs.answers.push_back(true);
    runTask(model->logoutOthers());
    EXPECT_EQ(m_snackbar.texts(), QStringList({"Exception: Logout-all failed (500)"}));
}

TEST_F(DevicesTest, AClosedPageGetsNoMessageWhenTheSignOutEnds)
{
    answerDevices(m_three);
    m_backend.route("POST", api("/auth/logout-all"), FakeReply::json(200, "2").after(200ms));
    auto model = openLoaded();
    m_dialogs.answers.push_back(true);
    // Started without waiting for its end, since the model has to be destroyed while the request
    // is still under way.
    model->confirmLogoutOthers();
    // Closing before the request has reached the backend would only test an action that never got
    // going.
    ASSERT_TRUE(eventually([&] { return requestsTo("POST", "/auth/logout-all") == 1; }));
    model.reset();
    // Twice the reply's delay, so that a late message would have shown by now.
    QTest::qWait(400);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
}

TEST_F(DevicesTest, AReloadKeepsTheRowsUntilTheNewListAndAFailedOneShowsTheFailure)
{
    answerDevices(m_three);
    const auto model = openLoaded();

    // Answered after 300 ms; the look at 100 ms falls inside the load and must still find the
    // three old rows.
    answerDevices(Json::array({device("d1", "Ann's PC", true)}), 300ms);
    model->reload();
    QTest::qWait(100);
    EXPECT_EQ(model->phase(), "data");
    EXPECT_EQ(labels(*model).size(), 3);
    ASSERT_TRUE(eventually([&] { return labels(*model).size() == 1; }));

    // Unlike a load under way, a failed one drops the rows, here the single one left.
    m_backend.route("GET", api("/devices"), FakeReply::json(500, "{}"));
    model->reload();
    ASSERT_TRUE(eventually([&] { return model->phase() == "error"; }));
    EXPECT_TRUE(model->rows().isEmpty());

    answerDevices(m_three);
    model->reload();
    EXPECT_TRUE(eventually([&] { return model->phase() == "data" && labels(*model).size() == 3; }));
}

}  // namespace
