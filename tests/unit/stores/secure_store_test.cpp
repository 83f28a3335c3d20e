/*
 * Checks the secret stores and the choice between them. A shared contract runs against the
 * encrypted file store and the in-memory one, then the file store alone is tested for privacy,
 * damage and links. The selector tests simulate repeated program starts over one folder with a
 * fake keychain, because the store that took the first value must be the one opened later. The
 * last tests replace the process environment to show that a missing session bus is not started.
 * Store calls are coroutines, and the tests run each to its end before going on.
 */
#include "fixtures/stores/in_memory_secure_store.h"
#include "services/encrypted_file_store.h"
#include "services/keychain_store.h"
#include "services/logger_service.h"
#include "services/secure_store_selector.h"
#include "services/store_error.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;
using namespace std::chrono_literals;

namespace {

// Runs the read to its end. A StoreError from the store comes out of this call, while an absent
// key is nullopt, so callers can tell failure from absence.
std::optional<QString> readKey(SecureStore &store, const QString &key)
{
    return test::runTask(store.read(key));
}

// Qt also reports what the current user may do, as separate flags beside the owner's. Masking
// those out leaves owner, group and other, which can be compared exactly.
QFileDevice::Permissions permissionsOf(const QString &path)
{
    return QFile::permissions(path)
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
              | QFileDevice::ExeOther);
}

// Returns bare file names, not paths, so a caller that wants to open or delete one must put the
// folder in front.
QStringList rejectedFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.rejected-*")}, QDir::Files);
}

// One implementation under the shared contract. The name becomes part of the test name, so it may
// hold only letters, digits and underscores.
struct StoreMaker {
    const char *name;
    std::function<std::unique_ptr<SecureStore>(const QString &folder)> make;
};

// Names the row in test names and failure messages.
void PrintTo(const StoreMaker &row, std::ostream *out)
{
    *out << row.name;
}

class SecureStoreContract : public testing::TestWithParam<StoreMaker> {
protected:
    QTemporaryDir m_root;
    // Initialised after m_root, whose path it needs, and destroyed before it, so the store is gone
    // when the folder is deleted.
    std::unique_ptr<SecureStore> m_store = GetParam().make(m_root.filePath(QStringLiteral("secure")));
};

TEST_P(SecureStoreContract, WritesReadsOverwritesAndRemoves)
{
    // A key that was never written is an ordinary answer, not an error, even before the store has
    // saved anything.
    EXPECT_EQ(readKey(*m_store, QStringLiteral("access_token")), std::nullopt);

    test::runTask(m_store->write(QStringLiteral("access_token"), QStringLiteral("first")));
    test::runTask(m_store->write(QStringLiteral("user"), QStringLiteral("{\"name\":\"李雷\"}")));
    test::runTask(m_store->write(QStringLiteral("access_token"), QStringLiteral("second")));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("access_token")), QStringLiteral("second"));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("user")), QStringLiteral("{\"name\":\"李雷\"}"));

    test::runTask(m_store->remove(QStringLiteral("access_token")));
    // Removing an unknown key must succeed and leave the others alone.
    test::runTask(m_store->remove(QStringLiteral("never_written")));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("access_token")), std::nullopt);
    EXPECT_EQ(readKey(*m_store, QStringLiteral("user")), QStringLiteral("{\"name\":\"李雷\"}"));

    // An empty value is still a stored value: the read gives an optional that holds an empty
    // string, unlike the nullopt of a removed key.
    test::runTask(m_store->write(QStringLiteral("empty"), QString()));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("empty")), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SecureStoreContract,
    testing::Values(
        StoreMaker{"EncryptedFile", [](const QString &folder) { return std::make_unique<EncryptedFileStore>(folder); }},
        StoreMaker{"InMemory", [](const QString &) { return std::make_unique<InMemorySecureStore>(); }}),
    [](const testing::TestParamInfo<StoreMaker> &info) { return info.param.name; });

// The members build on one another in this order: root, folder, file paths, store. They are public
// because the damage lambdas reach them through a reference to this base class, which protected
// access would not allow from a derived test.
class EncryptedFileStoreTest : public testing::Test {
public:
    QTemporaryDir m_root;
    QString m_folder = m_root.filePath(QStringLiteral("secure"));
    QString m_keyPath = m_folder + QStringLiteral("/secure-store.key");
    QString m_valuesPath = m_folder + QStringLiteral("/secure-store.dat");
    EncryptedFileStore m_store{m_folder};

    void write(const QString &key, const QString &value) { test::runTask(m_store.write(key, value)); }

    // Uses EXPECT rather than ASSERT, since a fatal assertion returns without a value and so
    // cannot stand in a function that returns one.
    QByteArray valuesBytes() const
    {
        QFile file(m_valuesPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The bytes reach the disk when the local QFile closes on return, before the store looks at
    // the file again.
    void replaceValues(const QByteArray &bytes) const
    {
        QFile file(m_valuesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_F(EncryptedFileStoreTest, KeepsFilesPrivateAndValuesUnreadable)
{
    write(QStringLiteral("refresh_token"), QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret-refresh-value"));

    EXPECT_EQ(permissionsOf(m_folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(permissionsOf(m_keyPath), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(permissionsOf(m_valuesPath), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = valuesBytes();
    // Neither the value nor the name of its key may be readable, as the name alone tells what is
    // stored.
    EXPECT_FALSE(bytes.contains("secret-refresh-value"));
    EXPECT_FALSE(bytes.contains("refresh_token"));
    // Just the key file and the values file remain; hidden files are counted too, so that a
    // leftover with a leading dot would show.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

TEST_F(EncryptedFileStoreTest, ReopenedStoreReadsWhatWasWritten)
{
    write(QStringLiteral("mirror_active_v1"), QStringLiteral("https://a.example/api/v1"));
    // A second instance has no memory of the write, so it must find both the key and the values on
    // disk.
    EncryptedFileStore reopened(m_folder);
    EXPECT_EQ(readKey(reopened, QStringLiteral("mirror_active_v1")), QStringLiteral("https://a.example/api/v1"));
}

TEST_F(EncryptedFileStoreTest, FolderLeftOpenIsMadePrivateAgain)
{
    write(QStringLiteral("k"), QStringLiteral("v"));
    // Adds read and enter rights for others, as if the folder had been opened up from outside. The
    // next write has to take them away, not only the write that creates the folder.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther);
    write(QStringLiteral("k"), QStringLiteral("w"));
    EXPECT_EQ(permissionsOf(m_folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Each row damages the stored files in one way; the store must refuse them, keep them aside, and
// work again afterwards.
TEST_F(EncryptedFileStoreTest, DamagedFilesAreRejectedKeptAsideAndTheStoreRecovers)
{
    const std::vector<std::pair<const char *, std::function<void(EncryptedFileStoreTest &)>>> damages = {
        {"one bit of the cipher text flipped",
         [](EncryptedFileStoreTest &t) {
             QByteArray bytes = t.valuesBytes();
             // Flips the lowest bit of the middle byte. The length stays the same, so a size check
             // could not notice it.
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
             t.replaceValues(bytes);
         }},
        {"truncated", [](EncryptedFileStoreTest &t) { t.replaceValues(t.valuesBytes().left(20)); }},
        {"replaced by plain JSON", [](EncryptedFileStoreTest &t) { t.replaceValues(R"({"access_token":"forged"})"); }},
        {"key file removed", [](EncryptedFileStoreTest &t) { QFile::remove(t.m_keyPath); }},
        {"key file of the wrong length",
         [](EncryptedFileStoreTest &t) {
             // The file closes at the end of the lambda, so its five bytes are on disk before the
             // store reads the key.
             QFile key(t.m_keyPath);
             ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
             key.write("short");
         }},
    };
    for (const auto &[name, damage] : damages) {
        SCOPED_TRACE(name);
        // All rows share one folder. Without this, a file set aside for an earlier row would
        // satisfy the check that this row's damage was kept.
        for (const QString &file : rejectedFiles(m_folder))
            QFile::remove(m_folder + u'/' + file);
        // The same store object serves every row and has just written good files, so the damage
        // must be noticed even by an instance that knew the earlier contents.
        write(QStringLiteral("access_token"), QStringLiteral("genuine"));
        damage(*this);

        // A try block instead of EXPECT_THROW, because the message is checked as well: it has to
        // name the operation and the key.
        try {
            readKey(m_store, QStringLiteral("access_token"));
            ADD_FAILURE() << "a damaged store was read";
        } catch (const StoreError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("read \"access_token\"")))
                << error.what();
        }
        EXPECT_FALSE(rejectedFiles(m_folder).isEmpty()) << "the damaged file is kept aside";
        // The refused read moved the damage out of the way, so the same read now finds an empty
        // store, and the write after it starts afresh.
        EXPECT_EQ(readKey(m_store, QStringLiteral("access_token")), std::nullopt);
        write(QStringLiteral("access_token"), QStringLiteral("after"));
        EXPECT_EQ(readKey(m_store, QStringLiteral("access_token")), QStringLiteral("after"));
    }
}

TEST_F(EncryptedFileStoreTest, LinkInPlaceOfTheFolderIsRefused)
{
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link can be made because the store creates its folder on the first write, not in its
    // constructor. Following it would put the secrets in a folder chosen by someone else, so the
    // target must stay empty.
    ASSERT_TRUE(QFile::link(elsewhere, m_folder));
    EXPECT_THROW(write(QStringLiteral("k"), QStringLiteral("v")), StoreError);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(SecureStoreSelector, KeepsTheFileStoreThatAlreadyHoldsValues)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("secure"));
    // A temporary store leaves values in the folder before any selection has taken place.
    test::runTask(EncryptedFileStore(folder).write(QStringLiteral("access_token"), QStringLiteral("kept")));

    // No keychain access is passed here. The values already in the folder must decide the choice,
    // whatever keychain the machine has.
    const std::unique_ptr<SecureStore> store = test::runTask(selectSecureStore(folder, 500ms));

    EXPECT_EQ(readKey(*store, QStringLiteral("access_token")), QStringLiteral("kept"));
}

// A view of the fake keychain's contents, which outlive each start.
class KeychainView final : public SecureStore {
public:
    explicit KeychainView(std::shared_ptr<InMemorySecureStore> contents) : m_contents(std::move(contents)) {}
    QCoro::Task<std::optional<QString>> read(QString key) override { return m_contents->read(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override
    {
        return m_contents->write(std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override { return m_contents->remove(std::move(key)); }

private:
    // Shared with FakeKeychain, so a failure switched on there also reaches views that were handed
    // out earlier.
    std::shared_ptr<InMemorySecureStore> m_contents;
};

// A keychain whose probe result, contents and failures are set by the test. Assigning a new
// FakeKeychain replaces the contents and resets the counter.
struct FakeKeychain {
    std::shared_ptr<InMemorySecureStore> contents = std::make_shared<InMemorySecureStore>();
    KeychainProbe probe = KeychainProbe::Answers;
    int probes = 0;

    // Both functions keep a pointer to this object and look up its fields when called, so a change
    // to the probe takes effect at the next start. The object must outlive every use of the
    // returned access.
    KeychainAccess access()
    {
        return {[this](std::chrono::milliseconds) -> QCoro::Task<KeychainProbe> {
                    ++probes;
                    co_return probe;
                },
                [this]() -> std::unique_ptr<SecureStore> { return std::make_unique<KeychainView>(contents); }};
    }
};

class SecureStoreSelectorTest : public testing::Test {
protected:
    // Stands for one start of the program. Only the folder and the keychain's contents carry over
    // from one call to the next, as they would between real runs.
    std::unique_ptr<SecureStore> start() { return test::runTask(selectSecureStore(m_folder, 100ms, m_keychain.access())); }

    QTemporaryDir m_root;
    QString m_folder = m_root.filePath(QStringLiteral("secure"));
    FakeKeychain m_keychain;
};

TEST_F(SecureStoreSelectorTest, TheStoreThatTookTheFirstValueIsOpenedOnEveryLaterStart)
{
    // How the keychain behaves at the first start and at a later one, and where the value is
    // expected to be after both.
    struct Row {
        const char *name;
        KeychainProbe firstStart;
        KeychainProbe laterStart;
        bool inTheKeychain;
    };
    const std::vector<Row> rows = {
        {"keychain answered, later slow", KeychainProbe::Answers, KeychainProbe::Silent, true},
        {"keychain answered, later gone", KeychainProbe::Answers, KeychainProbe::Unavailable, true},
        {"no keychain, later one answers", KeychainProbe::Unavailable, KeychainProbe::Answers, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Together with the new fake below, this returns to the state of a first run, with no file
        // values, no recorded choice and an empty keychain.
        QDir(m_folder).removeRecursively();
        m_keychain = FakeKeychain{};
        m_keychain.probe = row.firstStart;
        // This first write settles which store is used from now on. The store itself is dropped at
        // the end of the statement.
        test::runTask(start()->write(QStringLiteral("access_token"), QStringLiteral("t1")));

        m_keychain.probe = row.laterStart;
        // Set back to zero so that the probe of the first start is not counted against the later
        // one.
        m_keychain.probes = 0;
        const std::unique_ptr<SecureStore> later = start();
        EXPECT_EQ(readKey(*later, QStringLiteral("access_token")), QStringLiteral("t1"));
        EXPECT_EQ(m_keychain.probes, 0) << "the recorded choice is not asked again";
        // The value must lie in one place only: a row that keeps it in the keychain must leave no
        // values in the file store, and the reverse.
        EXPECT_EQ(EncryptedFileStore::holdsValues(m_folder), !row.inTheKeychain);
    }
}

TEST_F(SecureStoreSelectorTest, ASlowKeychainIsKeptNeverTradedForAnEmptyFileStore)
{
    // A sign-in stored before any choice was recorded, behind a keyring that waits for its password.
    test::runTask(m_keychain.contents->write(QStringLiteral("access_token"), QStringLiteral("kept")));
    // The fake reports silence at once, so the test does not wait out the limit.
    m_keychain.probe = KeychainProbe::Silent;

    const std::unique_ptr<SecureStore> store = start();

    // Choosing the file store here would have made the earlier sign-in appear lost.
    EXPECT_EQ(readKey(*store, QStringLiteral("access_token")), QStringLiteral("kept"));
    EXPECT_FALSE(EncryptedFileStore::holdsValues(m_folder));
    // The 100 ms in the message is the limit that start() passes to the selector.
    EXPECT_TRUE(LoggerService::instance().snapshot().contains(u"W/App: the keychain did not answer within 100 ms"));
}

TEST_F(SecureStoreSelectorTest, AKeychainThatFailsBeforeAnyChoiceGivesWayToTheFileStore)
{
    struct Row {
        const char *name;
        KeychainProbe probe;
        bool failsReads;  // else only its writes fail
    };
    const std::vector<Row> rows = {
        {"a prompt cancelled at the first write", KeychainProbe::Answers, false},
        {"a locked keyring that never answers", KeychainProbe::Silent, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_folder).removeRecursively();
        m_keychain = FakeKeychain{};
        m_keychain.probe = row.probe;
        // The store is opened while the keychain still works and the failure is switched on
        // afterwards, so it is the open store that has to change over, not the selection.
        const std::unique_ptr<SecureStore> store = start();
        if (row.failsReads)
            m_keychain.contents->setFailing(true);
        else
            m_keychain.contents->setFailingWrites(true);
        // With no choice recorded, a keychain that fails to read counts as holding nothing, so
        // this gives nullopt instead of throwing. In the first row the read works and the key is
        // simply absent.
        EXPECT_EQ(readKey(*store, QStringLiteral("access_token")), std::nullopt);
        // The keychain refuses this write, so the value goes to the file store, and the read after
        // it must look there too.
        test::runTask(store->write(QStringLiteral("access_token"), QStringLiteral("t1")));
        EXPECT_EQ(readKey(*store, QStringLiteral("access_token")), QStringLiteral("t1"));
        EXPECT_TRUE(EncryptedFileStore::holdsValues(m_folder));
        EXPECT_TRUE(LoggerService::instance().snapshot().contains(
            u"W/App: the keychain cannot be used (in-memory secure store"));

        // The keychain works again, yet the next start must stay with the file store, where the
        // value is; zero probes show that it was not even asked.
        m_keychain.contents->setFailing(false);
        m_keychain.contents->setFailingWrites(false);
        m_keychain.probes = 0;
        EXPECT_EQ(readKey(*start(), QStringLiteral("access_token")), QStringLiteral("t1"));
        EXPECT_EQ(m_keychain.probes, 0) << "the file store is the recorded choice";
    }
}

TEST_F(SecureStoreSelectorTest, ARecordedKeychainIsNeverTradedForTheFileStore)
{
    // A successful write records the keychain as the choice.
    test::runTask(start()->write(QStringLiteral("access_token"), QStringLiteral("t1")));
    m_keychain.contents->setFailing(true);
    const std::unique_ptr<SecureStore> later = start();
    // Once the keychain holds t1, a failed write has to reach the caller. Saving t2 to a file
    // instead would leave two stores with different values for one key.
    EXPECT_THROW(test::runTask(later->write(QStringLiteral("access_token"), QStringLiteral("t2"))), StoreError);
    EXPECT_FALSE(EncryptedFileStore::holdsValues(m_folder));

    // Nor a first-run store whose keychain was recorded in the meantime.
    QDir(m_folder).removeRecursively();
    m_keychain = FakeKeychain{};
    const std::unique_ptr<SecureStore> first = start();
    test::runTask(first->write(QStringLiteral("access_token"), QStringLiteral("t1")));
    m_keychain.contents->setFailing(true);
    // The same object took both writes. It was opened before any choice existed, so it must notice
    // that its own first write has ended its freedom to fall back.
    EXPECT_THROW(test::runTask(first->write(QStringLiteral("access_token"), QStringLiteral("t2"))), StoreError);
    EXPECT_FALSE(EncryptedFileStore::holdsValues(m_folder));
}

}  // namespace

namespace {

// The environment of a desktop session without a session bus, where D-Bus would start one of its own
// (the autolaunch runs `dbus-launch` from the PATH); the stand-in dbus-launch leaves a mark instead.
class NoSessionBus {
public:
    NoSessionBus()
    {
        const QString launcher = m_root.filePath(QStringLiteral("bin/dbus-launch"));
        QDir().mkpath(m_root.filePath(QStringLiteral("bin")));
        QDir().mkpath(m_root.filePath(QStringLiteral("runtime")));
        QFile script(launcher);
        script.open(QIODevice::WriteOnly);
        // The script finds its own folder through $0 and creates "launched" one level up, which is
        // where launched() looks. Its exit code of 1 tells the caller that no bus came up.
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/../launched\"\nexit 1\n");
        script.close();
        // A file without the execute right would be passed over in the PATH search, and an
        // attempted launch would leave no mark.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        set("PATH", m_root.filePath(QStringLiteral("bin")) + QStringLiteral(":") + qEnvironmentVariable("PATH"));
        set("XDG_RUNTIME_DIR", m_root.filePath(QStringLiteral("runtime")));
        set("DISPLAY", QStringLiteral(":97"));
        set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    }

    // Runs before m_root is deleted, so PATH no longer points into the folder when it goes. Each
    // variable is set once by the constructor, so the order of restoring does not matter.
    ~NoSessionBus()
    {
        for (const auto &[name, value] : m_saved) {
            // A variable that was absent is removed again, since an empty one is not the same as
            // none.
            if (value)
                qputenv(name, value->toUtf8());
            else
                qunsetenv(name);
        }
    }

    bool launched() const { return QFile::exists(m_root.filePath(QStringLiteral("launched"))); }
    QString folder() const { return m_root.filePath(QStringLiteral("secure")); }

private:
    // Records the old state before changing it; nullopt stands for a variable that is not set,
    // both in the argument and in the record. The name is kept as a pointer, so it must be a
    // literal.
    void set(const char *name, const std::optional<QString> &value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qEnvironmentVariable(name))
                                                                   : std::nullopt);
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }

    QTemporaryDir m_root;
    std::vector<std::pair<const char *, std::optional<QString>>> m_saved;
};

TEST(SecureStoreSelector, WithoutASessionBusTheKeychainIsNotAskedAndNoBusIsStarted)
{
    // Declared first, so it is destroyed last and the environment stays replaced for as long as
    // the store exists.
    const NoSessionBus session;

    // The selector uses its default keychain access here, so the test covers the real probe in an
    // environment without a bus.
    const std::unique_ptr<SecureStore> store = test::runTask(selectSecureStore(session.folder(), 2s));
    test::runTask(store->write(QStringLiteral("access_token"), QStringLiteral("t1")));

    EXPECT_EQ(readKey(*store, QStringLiteral("access_token")), QStringLiteral("t1"));
    EXPECT_TRUE(EncryptedFileStore::holdsValues(session.folder()));
    EXPECT_FALSE(session.launched()) << "a session bus of our own would outlive the client";
}

TEST(KeychainStore, WithoutASessionBusEveryCallFailsAtOnceAndNoBusIsStarted)
{
    const NoSessionBus session;
    KeychainStore keychain(QStringLiteral("marvu-test"));

    // The probe reports the missing bus as a result, while read and write throw; neither way may
    // lead to a launch.
    EXPECT_EQ(test::runTask(KeychainStore::probe(QStringLiteral("marvu-test"), 2s)), KeychainProbe::Unavailable);
    EXPECT_THROW(test::runTask(keychain.read(QStringLiteral("k"))), StoreError);
    EXPECT_THROW(test::runTask(keychain.write(QStringLiteral("k"), QStringLiteral("v"))), StoreError);
    EXPECT_FALSE(session.launched());
}

}  // namespace
