#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_mirror_list.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "services/mirror_service.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_mirror_bases.h"
#include "utils/debug_line.h"

#include <gtest/gtest.h>

using namespace marvu;
using marvu::test::runTask;
using marvu::test::signedMirrorList;

namespace {

const QString A = QStringLiteral("https://a.example/api/v1");
const QString B = QStringLiteral("https://b.example/api/v1");
const QString C = QStringLiteral("https://c.example/api/v1");
const QString D = QStringLiteral("https://d.example/api/v1");
const QString X = QStringLiteral("https://x.example/api/v1");
const QString Y = QStringLiteral("https://y.example/api/v1");

QStringList hostsOf(const QStringList &bases)
{
    QStringList hosts;
    for (const QString &base : bases)
        hosts.append(QUrl(base).host());
    return hosts;
}

class MirrorServiceTest : public testing::Test {
protected:
    test::ScopedMirrorBases m_builtIn{{A, B, C, D}};
    test::TestSigningKey m_operator;
    test::TestSigningKey m_stranger;
    test::ScopedTrustedKeys m_trusted{{{QStringLiteral("p1"), m_operator.spkiBase64()}}};
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    QStringList m_lines;
    ScopedDebugLineCapture m_capture{[this](const QString &line) { m_lines.append(line); }};
    MirrorService m_service{m_store};

    QString signedText(qint64 version, const QStringList &mirrors, const test::TestSigningKey *key = nullptr) const
    {
        return QString::fromUtf8(test::mirrorListText(signedMirrorList(key ? *key : m_operator, version, mirrors)));
    }

    QString stored(const QString &key) const { return m_store->entries().value(key); }
};

TEST_F(MirrorServiceTest, FailuresMoveAMirrorToTheEndAndRecordItsHost)
{
    EXPECT_EQ(m_service.mirrors(), (QStringList{A, B, C, D}));
    m_service.markFailed(A);
    EXPECT_EQ(m_service.mirrors(), (QStringList{B, C, D, A}));
    EXPECT_EQ(m_lines, QStringList{"[MirrorService] marked failed: https://a.example/api/v1 → next: https://b.example/api/v1"});

    m_service.markFailed(C, false);
    m_service.markFailed(A);
    m_service.markFailed(X);
    EXPECT_EQ(m_service.mirrors(), (QStringList{B, D, C, A}));
    EXPECT_EQ(m_service.pendingFailoverHosts(), QStringList{"a.example"})
        << "untracked, repeated and unknown mirrors add no host";
    EXPECT_EQ(m_lines.size(), 3) << "a mirror that is not in the list is not reported";

    m_service.clearPendingFailovers();
    EXPECT_TRUE(m_service.pendingFailoverHosts().isEmpty());

    runTask(m_service.markSucceeded(C));
    EXPECT_EQ(m_service.mirrors(), (QStringList{C, B, D, A}));
}

TEST_F(MirrorServiceTest, OnlyTheFirstTenFailedHostsArePending)
{
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.append(QStringLiteral("https://m%1.example/api/v1").arg(i));
    ASSERT_TRUE(runTask(m_service.importSignedConfig(signedText(1, eleven))));
    for (const QString &base : eleven)
        m_service.markFailed(base);
    EXPECT_EQ(m_service.pendingFailoverHosts(), hostsOf(eleven.mid(0, 10)));
}

TEST_F(MirrorServiceTest, AnEmptyListFallsBackToThePrimaryBase)
{
    ASSERT_TRUE(runTask(m_service.importSignedConfig(signedText(1, {}))));
    EXPECT_EQ(m_service.getActiveBaseUrl(), A);
    m_service.markFailed(A);
    EXPECT_TRUE(m_service.mirrors().isEmpty());
    EXPECT_TRUE(m_service.pendingFailoverHosts().isEmpty());
}

TEST_F(MirrorServiceTest, TheAnsweringMirrorIsWrittenOnlyWhenItChanges)
{
    runTask(m_service.markSucceeded(A));
    EXPECT_EQ(stored("mirror_active_v1"), A) << "already first, but never written yet";

    runTask(m_store->remove("mirror_active_v1"));
    runTask(m_service.markSucceeded(A));
    EXPECT_FALSE(m_store->entries().contains("mirror_active_v1")) << "the same base is not written twice";

    m_store->setFailing(true);
    runTask(m_service.markSucceeded(B));
    EXPECT_EQ(m_service.mirrors().first(), B) << "the order changes even when the write fails";
    ASSERT_FALSE(m_lines.isEmpty());
    EXPECT_TRUE(m_lines.last().startsWith("[MirrorService] markSucceeded persist failed: in-memory secure store write"))
        << m_lines.last().toStdString();

    m_store->setFailing(false);
    runTask(m_service.markSucceeded(B));
    EXPECT_EQ(stored("mirror_active_v1"), B) << "a failed write is tried again on the next success";
}

TEST_F(MirrorServiceTest, LoadRestoresAValidStoredListAndTheLastAnsweringMirror)
{
    struct Row {
        const char *name;
        QString storedList;
        QStringList expectedMirrors;
        qint64 expectedVersion;
        QString expectedLine;
    };
    const QList<Row> rows = {
        {"a validly signed list", signedText(4, {X, Y, C}), {C, X, Y}, 4, {}},
        {"a list signed by an unknown key", signedText(4, {X, Y, C}, &m_stranger), {C, A, B, D}, 0, {}},
        {"a stored text that is not JSON", QStringLiteral("{not json"), {C, A, B, D}, 0,
         QStringLiteral("[MirrorService] load failed: ")},
        {"a stored object that is no mirror list", QStringLiteral(R"({"version":"4"})"), {C, A, B, D}, 0,
         QStringLiteral("[MirrorService] load failed: mirrorConfig.version")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_lines.clear();
        auto store = std::make_shared<InMemorySecureStore>();
        runTask(store->write("mirror_config_v2", row.storedList));
        runTask(store->write("mirror_active_v1", C));
        MirrorService service(store);
        runTask(service.load());
        EXPECT_EQ(service.mirrors(), row.expectedMirrors);
        EXPECT_EQ(service.configVersion(), row.expectedVersion);
        if (row.expectedLine.isEmpty()) {
            EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join('\n').toStdString();
        } else {
            ASSERT_EQ(m_lines.size(), 1);
            EXPECT_TRUE(m_lines.first().startsWith(row.expectedLine)) << m_lines.first().toStdString();
        }
    }
}

TEST_F(MirrorServiceTest, LoadReportsAFailingStoreAndRunsOnlyUntilAListIsAdopted)
{
    m_store->setFailing(true);
    runTask(m_service.load());
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_TRUE(m_lines[0].startsWith("[MirrorService] load failed: in-memory secure store read")) << m_lines[0].toStdString();
    EXPECT_TRUE(m_lines[1].startsWith("[MirrorService] load preferred failed: ")) << m_lines[1].toStdString();
    EXPECT_EQ(m_service.mirrors(), (QStringList{A, B, C, D}));

    m_store->setFailing(false);
    runTask(m_store->write("mirror_config_v2", signedText(2, {X, Y})));
    runTask(m_service.load());
    EXPECT_EQ(m_service.configVersion(), 2);
    runTask(m_store->write("mirror_config_v2", signedText(3, {Y})));
    runTask(m_store->write("mirror_active_v1", Y));
    runTask(m_service.load());
    EXPECT_EQ(m_service.mirrors(), (QStringList{X, Y})) << "a second load after an adoption does nothing";
}

TEST_F(MirrorServiceTest, AnAdoptedListAndTheAnsweringMirrorSurviveARestart)
{
    ASSERT_TRUE(runTask(m_service.adoptConfig(signedMirrorList(m_operator, 3, {X, Y, C}))));
    runTask(m_service.markSucceeded(Y));
    EXPECT_EQ(stored("mirror_config_v2"), signedText(3, {X, Y, C}));

    MirrorService restarted(m_store);
    runTask(restarted.load());
    EXPECT_EQ(restarted.configVersion(), 3);
    EXPECT_EQ(restarted.mirrors(), (QStringList{Y, X, C}));
}

TEST_F(MirrorServiceTest, AdoptionTakesOnlyNewerValidListsInTheirOwnOrder)
{
    runTask(m_service.markSucceeded(C));
    ASSERT_TRUE(runTask(m_service.adoptConfig(signedMirrorList(m_operator, 5, {X, A, Y}))));
    EXPECT_EQ(m_service.mirrors(), (QStringList{X, A, Y})) << "the previously active mirror is not moved to the front";
    EXPECT_EQ(m_lines.last(), "[MirrorService] adopted v5 (3 mirrors)");

    EXPECT_FALSE(runTask(m_service.adoptConfig(signedMirrorList(m_operator, 5, {Y}))));
    EXPECT_FALSE(runTask(m_service.adoptConfig(signedMirrorList(m_operator, 4, {Y}))));
    EXPECT_FALSE(runTask(m_service.adoptConfig(signedMirrorList(m_stranger, 6, {Y}))));
    EXPECT_EQ(m_service.configVersion(), 5);
    EXPECT_EQ(stored("mirror_config_v2"), signedText(5, {X, A, Y}));

    m_store->setFailing(true);
    EXPECT_TRUE(runTask(m_service.adoptConfig(signedMirrorList(m_operator, 6, {Y}))));
    EXPECT_EQ(m_service.mirrors(), QStringList{Y}) << "a failed write does not undo the adoption";
    ASSERT_GE(m_lines.size(), 2);
    EXPECT_TRUE(m_lines[m_lines.size() - 2].startsWith("[MirrorService] adoptConfig persist failed: "));
}

// A JSON text whose base64 uses the letters that differ in the URL-safe form and needs padding.
QString paddedTextWithPlusAndSlash(QString json)
{
    while (json.toUtf8().size() % 3 == 0 || !json.toUtf8().toBase64().contains('+'))
        json.prepend(u' ');
    return json;
}

TEST_F(MirrorServiceTest, ImportAcceptsPlainAndBase64RecoveryCodesOfAnyVersion)
{
    ASSERT_TRUE(runTask(m_service.adoptConfig(signedMirrorList(m_operator, 9, {A}))));
    const QString plain = paddedTextWithPlusAndSlash(signedText(2, {X, QStringLiteral("https://y.example/~~~~~~")}));
    const QByteArray utf8 = plain.toUtf8();
    const QString urlSafe = QString::fromLatin1(utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    ASSERT_TRUE(urlSafe.contains(u'-'));

    struct Row {
        const char *name;
        QString code;
        bool accepted;
    };
    const QList<Row> rows = {
        {"plain JSON of an older list", plain, true},
        {"plain JSON with white space around it", "\n  " + plain + "\t ", true},
        {"base64", QString::fromLatin1(utf8.toBase64()), true},
        {"URL-safe base64 without padding", urlSafe, true},
        {"empty", QStringLiteral("   "), false},
        {"neither JSON nor base64", QStringLiteral("not a code!"), false},
        {"base64 of bytes that are not UTF-8", QString::fromLatin1(QByteArray("\xff\xfe{}").toBase64()), false},
        {"signed by an unknown key", signedText(10, {Y}, &m_stranger), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_lines.clear();
        MirrorService service(m_store);
        ASSERT_TRUE(runTask(service.adoptConfig(signedMirrorList(m_operator, 9, {A}))));
        EXPECT_EQ(runTask(service.importSignedConfig(row.code)), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(service.configVersion(), 2);
            EXPECT_EQ(service.mirrors(), (QStringList{X, QStringLiteral("https://y.example/~~~~~~")}));
            EXPECT_EQ(stored("mirror_config_v2"), plain.trimmed());
            EXPECT_EQ(m_lines.last(), "[MirrorService] imported 口令 config v2");
        } else {
            EXPECT_EQ(service.configVersion(), 9);
            EXPECT_EQ(service.mirrors(), QStringList{A});
        }
    }
}

}  // namespace
