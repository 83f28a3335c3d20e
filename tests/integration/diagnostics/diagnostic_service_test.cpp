/*
 * Checks diagnostic bundles from the moment they are built to their arrival at a backend, using
 * temporary folders and fake backends on loopback addresses. One fixture gives the service its own
 * folders, device facts and log, and reads the gzipped JSON back from disk. A second fixture
 * builds on it with four backends, one as the built-in base and three for signed mirror lists, so
 * request counts show where an upload went. Pending crash files are followed through sending,
 * retrying and giving up. The last test reaches the same service through a provider container,
 * with VPN state, stores and mirrors replaced.
 */
#include "support/gunzip.h"

#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_mirror_list.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "providers/app_mode_providers.h"
#include "providers/bundle_ticket_diagnostics.h"
#include "providers/mirror_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/support_context_providers.h"
#include "providers/vpn_provider.h"
#include "services/client_config_json.h"
#include "services/diagnostic_service.h"
#include "services/logger_service.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"
#include "utils/build_config.h"
#include "utils/clock.h"
#include "utils/debug_line.h"
#include "utils/service_exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace marvu;
using namespace marvu::fake;
using test::runTask;

namespace {

// The using declaration makes setState public, so a test can put a VPN state in place without
// running an engine.
class SettableVpnNotifier final : public VpnNotifier {
public:
    using VpnNotifier::setState;
};

const QString CrashBundlePath = QStringLiteral("/api/v1/crash-reports/bundle");

// The service is given bases that already end in /api/v1, while the fakes match on the full path.
// That is why CrashBundlePath repeats the prefix.
QString apiBase(const QUrl &origin)
{
    return origin.toString() + QStringLiteral("/api/v1");
}

// Returns the names in iteration order, so comparing the result with a list checks the order of
// the members as well as their presence.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &member : object.items())
        keys.push_back(member.key());
    return keys;
}

// A file that cannot be opened reads as empty. Where a missing file and an empty one must be told
// apart, the tests ask QFile::exists as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces earlier content, so a table row can reuse a path. A failed ASSERT leaves just this
// helper, not the calling test.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// Malformed JSON makes parse throw, which fails the test that asked for the bundle.
Json bundleOf(const QByteArray &compressed)
{
    return Json::parse(test::gunzip(compressed).toStdString());
}

// An absent optional stands for a figure that is not known, which the bundle must keep apart from
// 0: a quota of 0 is written as 0, a missing one as null.
User userWith(std::optional<qint64> used, std::optional<qint64> quota, QString role = QStringLiteral("vip"))
{
    User user;
    user.id = QStringLiteral("u-42");
    user.username = QStringLiteral("demo");
    user.role = std::move(role);
    user.bytesUsed = used;
    user.bytesQuota = quota;
    return user;
}

class DiagnosticsTest : public testing::Test {
protected:
    DiagnosticService::Environment environment() const
    {
        DiagnosticService::Environment environment;
        environment.bundleFolder = folder.filePath("cache/diagnostics");
        environment.crashFolder = folder.filePath("support/crashes");
        environment.hostDataFolder = folder.filePath("host/marvu");
        // Fixed facts make the device member the same on each machine that runs the tests.
        environment.readDevice = [] { return DiagnosticService::DeviceFacts{"desk-1", "Debian GNU/Linux 12 (bookworm)"}; };
        environment.log = &log;
        return environment;
    }

    QString hostFile(const QString &relative) const { return folder.filePath("host/marvu/" + relative); }
    QString crashFile(const QString &name) const { return folder.filePath("support/crashes/" + name); }

    // Goes through the real file: builds it, unpacks it and removes it, so that repeated calls
    // leave no bundles behind.
    Json build(const std::optional<User> &user = std::nullopt, const DiagnosticService::BundleOptions &options = {},
               const DiagnosticVpnSnapshot &vpn = {}) const
    {
        const QString file = service.buildBundle(BundleKind::userAttached, "user_initiated", user, vpn, options);
        const Json bundle = bundleOf(readAll(file));
        QFile::remove(file);
        return bundle;
    }

    QTemporaryDir folder;
    // Mutable because environment() is const and still hands out a pointer to this log that the
    // service can write through.
    mutable LoggerService log;
    // Initialised by calling environment(), which reads folder and takes the address of log, so
    // both must stay declared above it.
    DiagnosticService service{environment()};
};

TEST_F(DiagnosticsTest, TheBundleHasEveryMemberInOrderWithNullsForMissingValues)
{
    // Logged before the build, because the bundle takes the app log as it stands at that moment.
    log.i("App", "launch");
    DiagnosticService::BundleOptions options;
    options.appMode = "smart";
    options.prevSessionLog = "previous run";
    // The history comes in through the options, while status and server come from the snapshot
    // argument; the bundle joins them in its vpn member.
    options.stateHistory = Json::array({{{"from", "connecting"}, {"to", "connected"}}});
    const Json bundle = build(userWith(50, 200), options, {"connected", "Tokyo 1", "xray line"});

    EXPECT_EQ(keysOf(bundle), (std::vector<std::string>{"schema", "kind", "trigger", "timestamp", "platform", "app",
                                                        "device", "user", "vpn", "context", "logs"}));
    EXPECT_EQ(bundle["schema"], 1);
    EXPECT_EQ(bundle["kind"], "userAttached");
    EXPECT_EQ(bundle["trigger"], "user_initiated");
    EXPECT_EQ(bundle["platform"], BuildConfig::current().platform.toStdString());
    EXPECT_EQ(bundle["app"].dump(), R"({"versionCode":8,"versionName":"1.0.7","buildMode":"release"})");
    // The j delimiter is needed because the text itself contains a closing bracket followed by a
    // quote, which would end a plain raw string after "bookworm".
    EXPECT_EQ(bundle["device"].dump(), R"j({"model":"desk-1","osVersion":"Debian GNU/Linux 12 (bookworm)","abi":""})j");
    EXPECT_EQ(bundle["user"].dump(), R"({"id":"u-42","role":"vip"})");
    EXPECT_EQ(bundle["vpn"].dump(),
              R"({"status":"connected","selectedServer":"Tokyo 1","stateHistory":[{"from":"connecting","to":"connected"}]})");
    EXPECT_EQ(keysOf(bundle["context"]), (std::vector<std::string>{"appMode", "quota"}));
    EXPECT_EQ(bundle["context"]["appMode"], "smart");
    EXPECT_EQ(keysOf(bundle["logs"]), (std::vector<std::string>{"app", "prevSession", "xray", "nativeCrash", "tun2socks"}));
    EXPECT_NE(bundle["logs"]["app"].get<std::string>().find("launch"), std::string::npos);
    EXPECT_EQ(bundle["logs"]["prevSession"], "previous run");
    EXPECT_EQ(bundle["logs"]["xray"], "xray line");
    EXPECT_TRUE(bundle["logs"]["nativeCrash"].is_null());
    EXPECT_TRUE(bundle["logs"]["tun2socks"].is_null()) << "no log written";

    // With no arguments, missing text becomes null, but the status still reads "disconnected" and
    // the history is an empty array, so a reader of the bundle finds the same members in each
    // case.
    const Json bare = build();
    EXPECT_EQ(bare["vpn"].dump(), R"({"status":"disconnected","selectedServer":null,"stateHistory":[]})");
    EXPECT_EQ(bare["context"].dump(), R"({"appMode":null,"quota":null})");
    EXPECT_TRUE(bare["logs"]["prevSession"].is_null());
    EXPECT_TRUE(bare["logs"]["xray"].is_null());
}

TEST_F(DiagnosticsTest, UserAndQuotaRows)
{
    // The fraction is used divided by quota, capped at 1: 300 of 200 would be 1.5 and is written
    // as 1.0. It is null when the quota is 0 or either figure is missing. Without a user the whole
    // quota is null, the id is empty and the role falls back to "free", as it does for an empty
    // role.
    struct Row {
        const char *name;
        std::optional<User> user;
        const char *userJson;
        const char *quotaJson;
    };
    const Row rows[] = {
        {"NoUser", std::nullopt, R"({"id":"","role":"free"})", "null"},
        {"QuotaZero", userWith(10, 0), R"({"id":"u-42","role":"vip"})", R"({"bytesUsed":10,"bytesQuota":0,"fraction":null})"},
        {"UsedAboveQuota", userWith(300, 200), R"({"id":"u-42","role":"vip"})",
         R"({"bytesUsed":300,"bytesQuota":200,"fraction":1.0})"},
        {"MissingUsed", userWith(std::nullopt, 200), R"({"id":"u-42","role":"vip"})",
         R"({"bytesUsed":null,"bytesQuota":200,"fraction":null})"},
        {"MissingQuotaAndRole", userWith(5, std::nullopt, ""), R"({"id":"u-42","role":"free"})",
         R"({"bytesUsed":5,"bytesQuota":null,"fraction":null})"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Json bundle = build(row.user);
        EXPECT_EQ(bundle["user"].dump(), row.userJson);
        EXPECT_EQ(bundle["context"]["quota"].dump(), row.quotaJson);
    }
    // Below the cap the plain quotient is kept: 50 / 200 = 0.25.
    EXPECT_DOUBLE_EQ(build(userWith(50, 200))["context"]["quota"]["fraction"].get<double>(), 0.25);
}

TEST_F(DiagnosticsTest, TheTun2socksTailIsTheScrubbedLast32768Bytes)
{
    // Makes a file of exactly 40000 bytes. It starts with 39960 letters; swapping the first 30 for
    // a 29-byte line leaves 39959, the next line adds 36 for 39995, and padding supplies the last
    // 5. The tail then starts at 40000 - 32768 = 7232, far behind the early address and well
    // before the late one.
    QByteArray text(40000 - 40, 'a');
    text.replace(0, 30, "[TCP] dial 9.9.9.9:1 early!!\n");
    text += "\n[TCP] dial 1.2.3.4:443: refused\nxyz";
    text = text.leftJustified(40000, 'z');
    ASSERT_EQ(text.size(), 40000);
    writeText(hostFile("logs/tun2socks.log"), text);

    const std::string tail = build()["logs"]["tun2socks"].get<std::string>();
    // The cut is made on the raw bytes and the address replaced afterwards. The 11 characters of
    // the address become 10, so the expected text is 32767 long; replacing first and cutting
    // second would give a different start.
    const QString expected = QString::fromLatin1(text.right(32768)).replace("1.2.3.4:443", "<redacted>");
    EXPECT_EQ(QString::fromStdString(tail), expected);
    EXPECT_EQ(tail.find("9.9.9.9"), std::string::npos) << "only the tail is read";

    // The log file still exists at this point. An empty host folder means its place is unknown,
    // and the member is null instead of the build failing.
    DiagnosticService::Environment unknownHost = environment();
    unknownHost.hostDataFolder.clear();
    const QString file = DiagnosticService(unknownHost).buildBundle(BundleKind::autoCrash, "t", std::nullopt, {});
    EXPECT_TRUE(bundleOf(readAll(file))["logs"]["tun2socks"].is_null());
}

TEST_F(DiagnosticsTest, BundlesAreGzipFilesOfAPrivateFolderAndNeverShareAName)
{
    // Two bundles in the same millisecond.
    ManualClock clock(SysMicros(std::chrono::milliseconds(1765843200123)));
    // The override is global and points at a local object, so it is taken back before the clock
    // goes out of scope. While it is set time stands still, and both bundles get the same time
    // stamp in their names.
    Clock::override(&clock);
    const QString first = service.buildBundle(BundleKind::autoCrash, "zone_uncaught", std::nullopt, {});
    const QString second = service.buildBundle(BundleKind::autoCrash, "zone_uncaught", std::nullopt, {});
    Clock::override(nullptr);

    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).fileName(), "diagnostic-1765843200123.json.gz");
    EXPECT_TRUE(QFileInfo(second).fileName().startsWith("diagnostic-1765843200123"));
    EXPECT_TRUE(second.endsWith(".json.gz"));
    const QByteArray bytes = readAll(first);
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\x1f\x8b")) << "gzip, not the zlib format";
    EXPECT_EQ(bundleOf(bytes)["kind"], "autoCrash");
    EXPECT_EQ(bundleOf(readAll(second))["trigger"], "zone_uncaught");

    // The mask keeps the bits for owner, group and others and drops Qt's separate ones for the
    // current user. What remains must be read and write for the owner and nothing else; the folder
    // also needs the owner's execute bit to be entered.
    EXPECT_EQ(QFileInfo(first).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    const QFileInfo bundleFolder(folder.filePath("cache/diagnostics"));
    EXPECT_EQ(bundleFolder.permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(log.snapshot().contains(QRegularExpression("bundle built: \\d+KB raw \u2192 \\d+KB gzip")))
        << log.snapshot().toStdString();

    // A link planted under the next name is never written through.
    const QString target = folder.filePath("elsewhere");
    // The link's target does not exist, so an existence check that follows links would report the
    // name as free. The name must count as taken all the same: nothing appears at the target, and
    // the bundle moves on from -3 to -4.
    QFile::link(target, folder.filePath("cache/diagnostics/diagnostic-1765843200123-3.json.gz"));
    Clock::override(&clock);
    const QString third = service.buildBundle(BundleKind::autoCrash, "t", std::nullopt, {});
    Clock::override(nullptr);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(third.endsWith("-4.json.gz")) << third.toStdString();
}

TEST_F(DiagnosticsTest, CrashTextIsRedactedAndAnUnreadableDeviceIsAWarning)
{
    // A device reader that throws must not cost the report: the device strings come out empty, the
    // bundle is still written, and the error text goes to the log.
    DiagnosticService::Environment broken = environment();
    broken.readDevice = []() -> DiagnosticService::DeviceFacts { throw std::runtime_error("no hostname"); };
    DiagnosticService::BundleOptions options;
    // Two shapes of credential, an Authorization header and a token= pair, each on a line of its
    // own. Neither value may survive in the stored text.
    options.nativeCrashText = "boom: Authorization: Bearer sekrit.token.value\nat frame token=abc";
    const QString file = DiagnosticService(broken).buildBundle(BundleKind::autoCrash, "t", std::nullopt, {}, options);
    const Json bundle = bundleOf(readAll(file));
    EXPECT_EQ(bundle["device"].dump(), R"({"model":"","osVersion":"","abi":""})");
    const std::string crash = bundle["logs"]["nativeCrash"].get<std::string>();
    EXPECT_EQ(crash.find("sekrit"), std::string::npos) << crash;
    EXPECT_EQ(crash.find("abc"), std::string::npos) << crash;
    EXPECT_TRUE(log.snapshot().contains("device info failed: no hostname")) << log.snapshot().toStdString();
}

TEST(ClientConfigJson, MembersInOrder)
{
    // Comparing the dumped text fixes the order of the members together with their values.
    const Json summary = clientConfigJson({true, "bypassCn", 3}, ThemeMode::Dark, "zh");
    EXPECT_EQ(summary.dump(), R"({"smartRouteCn":true,"splitMode":"bypassCn","splitAppsCount":3,"theme":"dark","locale":"zh"})");
    EXPECT_EQ(clientConfigJson({}, ThemeMode::System, "en")["theme"], "system");
}

class DiagnosticUploadTest : public DiagnosticsTest {
protected:
    // Imports a list signed with m_operator into an empty store. The import succeeds because
    // m_trusted has registered that key's public half, so the fixture's trusted keys must be in
    // place when this is called. EXPECT is used because ASSERT cannot return from a function that
    // yields a value.
    std::shared_ptr<MirrorService> mirrorsOf(const QStringList &bases)
    {
        auto mirrors = std::make_shared<MirrorService>(std::make_shared<InMemorySecureStore>());
        const MirrorConfig list = test::signedMirrorList(m_operator, 1, bases);
        EXPECT_TRUE(runTask(mirrors->importSignedConfig(QString::fromUtf8(test::mirrorListText(list)))));
        return mirrors;
    }

    QString bundle() const { return service.buildBundle(BundleKind::autoCrash, "zone_uncaught", std::nullopt, {}); }

    test::TestSigningKey m_operator;
    FakeBackend m_primary;
    FakeBackend m_first;
    FakeBackend m_second;
    FakeBackend m_third;
    // Each fake starts listening in the initialiser of its base, so the backends are declared
    // before these strings, and the strings before m_builtIn, which uses one of them.
    QString m_primaryBase = apiBase(m_primary.listen(QHostAddress(QStringLiteral("127.0.0.5"))));
    QString m_firstBase = apiBase(m_first.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    QString m_secondBase = apiBase(m_second.listen(QHostAddress(QStringLiteral("127.0.0.3"))));
    QString m_thirdBase = apiBase(m_third.listen(QHostAddress(QStringLiteral("127.0.0.4"))));
    // Uploads called with a null mirror service go to this base, which is why those tests look for
    // their requests at m_primary.
    test::ScopedMirrorBases m_builtIn{{m_primaryBase}};
    test::ScopedTrustedKeys m_trusted{{{QStringLiteral("p1"), m_operator.spkiBase64()}}};
};

TEST_F(DiagnosticUploadTest, CrashUploadPartsAndNoAuthorization)
{
    m_primary.route("POST", CrashBundlePath, FakeReply::json(201, "{}"));
    const QString file = bundle();
    const QString dump = folder.filePath("host/marvu/crashes/crash-1.dmp");
    // The length is given because the data starts with a zero byte; without it the literal would
    // be read as an empty string.
    writeText(dump, QByteArray("\x00\x01MDMP", 6));
    Json metadata = {{"trigger", "quorlin_error"}, {"appVersionCode", 8}, {"reason", "boom"}};

    EXPECT_TRUE(runTask(service.uploadCrashBundle(file, metadata, nullptr)));
    EXPECT_TRUE(runTask(service.uploadCrashBundle(file, metadata, nullptr, dump)));
    // A dump path that leads nowhere does not fail the upload: the report is still sent, with two
    // parts instead of three.
    EXPECT_TRUE(runTask(service.uploadCrashBundle(file, metadata, nullptr, folder.filePath("gone.dmp"))));

    const QList<RecordedRequest> requests = m_primary.requestsTo("POST", CrashBundlePath);
    ASSERT_EQ(requests.size(), 3);
    // uploadCrashBundle takes no token, so a report can be sent with nobody signed in, and the
    // header must be absent from all three requests.
    for (const RecordedRequest &request : requests) {
        EXPECT_TRUE(request.header("Authorization").isEmpty());
        EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    }
    const QList<FormPart> plain = requests[0].multipartParts();
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[0].name, "metadata");
    EXPECT_TRUE(plain[0].fileName.isEmpty());
    EXPECT_EQ(plain[0].data, R"({"trigger":"quorlin_error","appVersionCode":8,"reason":"boom"})");
    EXPECT_EQ(plain[1].name, "bundle");
    // A fixed name is sent, not the local one with its time stamp.
    EXPECT_EQ(plain[1].fileName, "diagnostic.json.gz");
    EXPECT_EQ(plain[1].contentType, "application/gzip");
    EXPECT_EQ(plain[1].data, readAll(file));

    const QList<FormPart> withDump = requests[1].multipartParts();
    ASSERT_EQ(withDump.size(), 3);
    EXPECT_EQ(withDump[2].name, "minidump");
    EXPECT_EQ(withDump[2].fileName, "crash.dmp");
    EXPECT_EQ(withDump[2].contentType, "application/octet-stream");
    EXPECT_EQ(withDump[2].data, QByteArray("\x00\x01MDMP", 6));
    EXPECT_EQ(requests[2].multipartParts().size(), 2) << "a mini-dump that is gone is skipped";
}

TEST_F(DiagnosticUploadTest, TicketUploadCarriesTheTokenAndReturnsTheCreatedMessage)
{
    // The slash in the ticket id "t/7" has to travel as %2F, or it would split the id into two
    // path segments and miss this route.
    const QString path = QStringLiteral("/api/v1/tickets/t%2F7/messages/diagnostic");
    m_first.route("POST", path, FakeReply::json(201, R"({"id":"m1","ticketId":"t/7","messageType":"DIAGNOSTIC"})"));
    const QString file = bundle();
    const Json message = runTask(service.uploadTicketBundle("t/7", file, "tok-1", mirrorsOf({m_firstBase})));
    EXPECT_EQ(message["id"], "m1");

    const QList<RecordedRequest> requests = m_first.requestsTo("POST", path);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1");
    const QList<FormPart> parts = requests[0].multipartParts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, "bundle");
    EXPECT_EQ(parts[0].fileName, "diagnostic.json.gz");
    EXPECT_EQ(parts[0].contentType, "application/gzip");
    EXPECT_EQ(parts[0].data, readAll(file));
}

TEST_F(DiagnosticUploadTest, AServerErrorMovesACrashUploadOnButFailsATicketUpload)
{
    const QString ticketPath = QStringLiteral("/api/v1/tickets/t1/messages/diagnostic");
    // The first mirror answers 500 to both kinds of upload and the others accept them, so any
    // difference in the outcome comes from the kind of upload.
    for (FakeBackend *mirror : {&m_first, &m_second, &m_third}) {
        mirror->route("POST", CrashBundlePath, FakeReply::json(mirror == &m_first ? 500 : 200, "{}"));
        mirror->route("POST", ticketPath, FakeReply::json(mirror == &m_first ? 500 : 201, "{}"));
    }
    const QString file = bundle();
    // The first mirror's 500 is not final for a crash report: the second gets the same bundle and
    // accepts it, which makes the result true.
    EXPECT_TRUE(runTask(service.uploadCrashBundle(file, Json::object(), mirrorsOf({m_firstBase, m_secondBase, m_thirdBase}))));
    EXPECT_EQ(m_first.requestsTo("POST", CrashBundlePath).size(), 1);
    EXPECT_EQ(m_second.requestsTo("POST", CrashBundlePath).size(), 1);

    try {
        runTask(service.uploadTicketBundle("t1", file, "tok", mirrorsOf({m_firstBase, m_secondBase, m_thirdBase})));
        ADD_FAILURE() << "a 500 must fail the ticket upload";
    } catch (const ServiceException &error) {
        // The status the backend sent is part of the message, and the exception ends the upload at
        // the first mirror.
        EXPECT_EQ(error.message(), "Failed to upload diagnostic (500)");
    }
    EXPECT_EQ(m_first.requestsTo("POST", ticketPath).size(), 1);
    EXPECT_EQ(m_second.requestsTo("POST", ticketPath).size() + m_third.requestsTo("POST", ticketPath).size(), 0)
        << "a write is not repeated";

    // Without an answer at all the crash upload reports false and a debug line.
    QStringList lines;
    const ScopedDebugLineCapture capture([&lines](const QString &line) { lines.append(line); });
    // The bundle path names a file that does not exist. A crash upload turns such a failure into
    // false and one debug line, where the ticket upload above threw.
    EXPECT_FALSE(runTask(service.uploadCrashBundle(folder.filePath("missing.json.gz"), Json::object(), nullptr)));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("[DiagnosticService] uploadCrashBundle failed: ")) << lines.first().toStdString();
}

TEST_F(DiagnosticUploadTest, PendingCrashAttemptsTable)
{
    // Five attempts are the limit. A failed upload adds one to the stored count: no file or
    // unreadable text gives "1", while "4" becomes 5, and the crash is deleted with its count. A
    // stored "5" is dropped before anything is sent. A delivered crash goes at once, whatever the
    // count.
    struct Row {
        const char *name;
        std::optional<QByteArray> attempts;  // the attempts file's text; none: no file
        int status;  // the backend's answer
        qsizetype uploads;
        bool crashKept;
        // No value means that the attempts file must not exist after the run.
        std::optional<QByteArray> attemptsAfter;
    };
    const Row rows[] = {
        {"NoneFailing", std::nullopt, 500, 1, true, "1"},
        {"NoneDelivered", std::nullopt, 200, 1, false, std::nullopt},
        {"NotANumberCountsAsZero", "abc", 500, 1, true, "1"},
        {"FourFailingGivesUp", "4", 500, 1, false, std::nullopt},
        {"FourDelivered", " 4\n", 200, 1, false, std::nullopt},
        {"FiveIsDroppedUnsent", "5", 200, 0, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The fake keeps its requests from row to row, so they are cleared to make the upload
        // count belong to this row.
        m_primary.clearRequests();
        m_primary.route("POST", CrashBundlePath, FakeReply::json(row.status, "{}"));
        const QString crash = crashFile("x.crash");
        writeText(crash, "Unhandled exception");
        // Removes any count an earlier row left, so that a row without attempts really starts with
        // no file.
        QFile::remove(crash + ".attempts");
        if (row.attempts)
            writeText(crash + ".attempts", *row.attempts);

        runTask(service.uploadPendingCrashes(nullptr, "prev log"));
        EXPECT_EQ(m_primary.requestsTo("POST", CrashBundlePath).size(), row.uploads);
        EXPECT_EQ(QFile::exists(crash), row.crashKept);
        EXPECT_EQ(QFile::exists(crash + ".attempts"), row.attemptsAfter.has_value());
        if (row.attemptsAfter) {
            EXPECT_EQ(readAll(crash + ".attempts"), *row.attemptsAfter);
        }
        QFile::remove(crash);
    }
    EXPECT_TRUE(QDir(folder.filePath("cache/diagnostics")).isEmpty()) << "every bundle is deleted after its upload";

    const QString crash = crashFile("y.crash");
    writeText(crash, "x");
    // The same rules, asked directly: the first failure keeps the file, and a failure on a stored
    // 4 gives up. Giving up deletes the crash file, so it is written again before the delivered
    // case.
    EXPECT_EQ(service.recordCrashUploadOutcome(crash, false), CrashUploadDisposition::retained);
    writeText(crash + ".attempts", "4");
    EXPECT_EQ(service.recordCrashUploadOutcome(crash, false), CrashUploadDisposition::gaveUp);
    writeText(crash, "x");
    EXPECT_EQ(service.recordCrashUploadOutcome(crash, true), CrashUploadDisposition::deletedDelivered);
    EXPECT_FALSE(QFile::exists(crash));
}

TEST_F(DiagnosticUploadTest, PendingCrashTriggersFollowTheFileName)
{
    m_primary.route("POST", CrashBundlePath, FakeReply::json(200, "{}"));
    // The trigger is chosen by name and place: a "native-" prefix gives jni_signal, other .crash
    // files give pellor_uncaught, and the host's .dmp reports give windows_seh. The file in the
    // subfolder and the .txt file must not be picked up.
    writeText(crashFile("native-a.crash"), "native text");
    writeText(crashFile("b.crash"), "dart text");
    writeText(crashFile("sub/c.crash"), "in a subfolder");
    writeText(crashFile("notes.txt"), "not a crash");
    writeText(hostFile("crashes/crash-20261215-101010.dmp"), "signal: 11 (SIGSEGV)\ntoken=hunter2\n");

    runTask(service.uploadPendingCrashes(nullptr, std::nullopt));
    const QList<RecordedRequest> requests = m_primary.requestsTo("POST", CrashBundlePath);
    ASSERT_EQ(requests.size(), 3);
    QStringList seen;
    for (const RecordedRequest &request : requests) {
        const QList<FormPart> parts = request.multipartParts();
        ASSERT_EQ(parts.size(), 2) << "the host's text reports travel as crash text, not as a mini-dump";
        const Json metadata = Json::parse(parts[0].data.toStdString());
        EXPECT_EQ(keysOf(metadata), (std::vector<std::string>{"appVersionCode", "platform", "device", "trigger", "user"}));
        EXPECT_EQ(metadata["device"].dump(), R"({"model":""})");
        EXPECT_EQ(metadata["user"].dump(), R"({"id":""})");
        const Json bundle = bundleOf(parts[1].data);
        // The trigger is written twice, in the metadata and in the bundle, and the two must agree.
        EXPECT_EQ(bundle["trigger"], metadata["trigger"]);
        seen.append(QString::fromStdString(metadata["trigger"].get<std::string>() + ": " +
                                           bundle["logs"]["nativeCrash"].get<std::string>()));
    }
    // Order matters here: the crash folder comes first, sorted by name, so b.crash precedes
    // native-a.crash, and the host's folder follows. The token in the host's report has been
    // masked on the way.
    EXPECT_EQ(seen, (QStringList{"pellor_uncaught: dart text", "jni_signal: native text",
                                 "windows_seh: signal: 11 (SIGSEGV)\ntoken=***\n"}));
    // What was not picked up stays on disk, while the delivered host report is gone.
    EXPECT_TRUE(QFile::exists(crashFile("sub/c.crash")));
    EXPECT_TRUE(QFile::exists(crashFile("notes.txt")));
    EXPECT_FALSE(QFile::exists(hostFile("crashes/crash-20261215-101010.dmp")));
}

}  // namespace

namespace {

TEST_F(DiagnosticUploadTest, TicketDiagnosticsCarryTheEngineStateAndReturnTheCreatedMessage)
{
    // Both files have to be there before log.init, which takes the text of app.log as the previous
    // session; the bundle shows it as prevSession below.
    writeText(folder.filePath("logs/.log_privacy_purge_v1"), "");
    writeText(folder.filePath("logs/app.log"), "earlier run");
    log.init({folder.filePath("logs"), std::chrono::hours(1)});
    const std::shared_ptr<MirrorService> mirrors = mirrorsOf({m_firstBase});
    // Copied into the provider's lambda by value. The copy still points at the fixture's log,
    // which outlives the container.
    const DiagnosticService::Environment bundles = environment();
    ProviderContainer container{{
        vpnProvider.overrideWith([] { return std::make_unique<SettableVpnNotifier>(); }),
        preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
        mirrorServiceProvider.overrideWithValue(mirrors),
        ticketDiagnosticsProvider.overrideWith([bundles](Ref ref) -> std::shared_ptr<TicketDiagnostics> {
            return std::make_shared<BundleTicketDiagnostics>(ref, bundles);
        }),
    }};
    Server node;
    node.id = "n1";
    node.nameEn = "Tokyo 1";
    node.nameZh = "\u4e1c\u4eac 1";
    const QDateTime at = QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate);
    VpnStateChanges changes;
    changes.connectedServer = std::optional<Server>(node);
    changes.logLines = QStringList({"xray started"});
    // The cast holds because the override above creates a SettableVpnNotifier. Both transitions
    // carry the same time, so the newest-first order of the history cannot come from comparing
    // times.
    static_cast<SettableVpnNotifier &>(container.notifier(vpnProvider))
        .setState(VpnState().copyWith(changes).withTransition(VpnStatus::connecting, std::nullopt, at)
                      .withTransition(VpnStatus::connected, std::nullopt, at));

    const std::shared_ptr<TicketDiagnostics> diagnostics = container.read(ticketDiagnosticsProvider);
    const QString file = runTask(diagnostics->buildUserBundle(userWith(1, 2)));
    const Json bundle = bundleOf(readAll(file));
    EXPECT_EQ(bundle["trigger"], "user_initiated");
    EXPECT_EQ(bundle["vpn"]["status"], "connected");
    // The server has an English and a Chinese name; the bundle carries the English one.
    EXPECT_EQ(bundle["vpn"]["selectedServer"], "Tokyo 1");
    ASSERT_EQ(bundle["vpn"]["stateHistory"].size(), 2u);
    EXPECT_EQ(bundle["vpn"]["stateHistory"][0]["to"], "connected") << "newest first";
    // The preferences store is empty, so the expected mode is the summary of a default
    // AppModeConfig.
    EXPECT_EQ(bundle["context"]["appMode"], appModeSummary(AppModeConfig()).toStdString());
    EXPECT_EQ(bundle["logs"]["xray"], "xray started");
    EXPECT_EQ(bundle["logs"]["prevSession"], "earlier run");

    const QString path = QStringLiteral("/api/v1/tickets/t1/messages/diagnostic");
    m_first.route("POST", path, FakeReply::json(201, R"({"id":"m9","ticketId":"t1","messageType":"DIAGNOSTIC","content":"diagnostic.json.gz","createdAt":"2026-01-02T03:04:05Z"})"));
    // No mirrors are passed here: they come from the container, whose list holds m_firstBase
    // alone. The JSON answer is turned into a TicketMessage.
    const TicketMessage message = runTask(diagnostics->uploadTicketBundle("t1", file, "tok"));
    EXPECT_EQ(message.id, "m9");
    EXPECT_EQ(message.messageType, MessageType::DIAGNOSTIC);
    EXPECT_EQ(m_first.requestsTo("POST", path).size(), 1) << "over the mirror list of mirrorServiceProvider";

    // The bundle named the connected server, but this context reports the node the user picked,
    // and none has been picked yet.
    EXPECT_EQ(container.read(ticketDeviceContextProvider)->current(),
              (TicketConnectionContext{"connected", std::nullopt}))
        << "no node picked: the system picks the fastest";
    // Picking the node is enough to change the answer; the VPN state stays as it was.
    container.notifier(selectedServerProvider).select(node);
    EXPECT_EQ(container.read(ticketDeviceContextProvider)->current().selectedServer, "Tokyo 1");
}

}  // namespace
