#include "fixtures/stores/in_memory_secure_store.h"
#include "services/encrypted_file_store.h"
#include "services/secure_store_selector.h"
#include "services/store_error.h"
#include "support/run_task.h"
#include "utils/debug_line.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;
using namespace std::chrono_literals;

namespace {

std::optional<QString> readKey(SecureStore &store, const QString &key)
{
    return test::runTask(store.read(key));
}

QFileDevice::Permissions permissionsOf(const QString &path)
{
    return QFile::permissions(path)
           & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
              | QFileDevice::ExeOther);
}

QStringList rejectedFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.rejected-*")}, QDir::Files);
}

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
    std::unique_ptr<SecureStore> m_store = GetParam().make(m_root.filePath(QStringLiteral("secure")));
};

TEST_P(SecureStoreContract, WritesReadsOverwritesAndRemoves)
{
    EXPECT_EQ(readKey(*m_store, QStringLiteral("access_token")), std::nullopt);

    test::runTask(m_store->write(QStringLiteral("access_token"), QStringLiteral("first")));
    test::runTask(m_store->write(QStringLiteral("user"), QStringLiteral("{\"name\":\"李雷\"}")));
    test::runTask(m_store->write(QStringLiteral("access_token"), QStringLiteral("second")));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("access_token")), QStringLiteral("second"));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("user")), QStringLiteral("{\"name\":\"李雷\"}"));

    test::runTask(m_store->remove(QStringLiteral("access_token")));
    test::runTask(m_store->remove(QStringLiteral("never_written")));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("access_token")), std::nullopt);
    EXPECT_EQ(readKey(*m_store, QStringLiteral("user")), QStringLiteral("{\"name\":\"李雷\"}"));

    test::runTask(m_store->write(QStringLiteral("empty"), QString()));
    EXPECT_EQ(readKey(*m_store, QStringLiteral("empty")), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SecureStoreContract,
    testing::Values(
        StoreMaker{"EncryptedFile", [](const QString &folder) { return std::make_unique<EncryptedFileStore>(folder); }},
        StoreMaker{"InMemory", [](const QString &) { return std::make_unique<InMemorySecureStore>(); }}),
    [](const testing::TestParamInfo<StoreMaker> &info) { return info.param.name; });

class EncryptedFileStoreTest : public testing::Test {
public:
    QTemporaryDir m_root;
    QString m_folder = m_root.filePath(QStringLiteral("secure"));
    QString m_keyPath = m_folder + QStringLiteral("/secure-store.key");
    QString m_valuesPath = m_folder + QStringLiteral("/secure-store.dat");
    EncryptedFileStore m_store{m_folder};

    void write(const QString &key, const QString &value) { test::runTask(m_store.write(key, value)); }

    QByteArray valuesBytes() const
    {
        QFile file(m_valuesPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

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
    EXPECT_FALSE(bytes.contains("secret-refresh-value"));
    EXPECT_FALSE(bytes.contains("refresh_token"));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

TEST_F(EncryptedFileStoreTest, ReopenedStoreReadsWhatWasWritten)
{
    write(QStringLiteral("mirror_active_v1"), QStringLiteral("https://a.example/api/v1"));
    EncryptedFileStore reopened(m_folder);
    EXPECT_EQ(readKey(reopened, QStringLiteral("mirror_active_v1")), QStringLiteral("https://a.example/api/v1"));
}

TEST_F(EncryptedFileStoreTest, FolderLeftOpenIsMadePrivateAgain)
{
    write(QStringLiteral("k"), QStringLiteral("v"));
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
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
             t.replaceValues(bytes);
         }},
        {"truncated", [](EncryptedFileStoreTest &t) { t.replaceValues(t.valuesBytes().left(20)); }},
        {"replaced by plain JSON", [](EncryptedFileStoreTest &t) { t.replaceValues(R"({"access_token":"forged"})"); }},
        {"key file removed", [](EncryptedFileStoreTest &t) { QFile::remove(t.m_keyPath); }},
        {"key file of the wrong length",
         [](EncryptedFileStoreTest &t) {
             QFile key(t.m_keyPath);
             ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
             key.write("short");
         }},
    };
    for (const auto &[name, damage] : damages) {
        SCOPED_TRACE(name);
        for (const QString &file : rejectedFiles(m_folder))
            QFile::remove(m_folder + u'/' + file);
        write(QStringLiteral("access_token"), QStringLiteral("genuine"));
        damage(*this);

        try {
            readKey(m_store, QStringLiteral("access_token"));
            ADD_FAILURE() << "a damaged store was read";
        } catch (const StoreError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("read \"access_token\"")))
                << error.what();
        }
        EXPECT_FALSE(rejectedFiles(m_folder).isEmpty()) << "the damaged file is kept aside";
        EXPECT_EQ(readKey(m_store, QStringLiteral("access_token")), std::nullopt);
        write(QStringLiteral("access_token"), QStringLiteral("after"));
        EXPECT_EQ(readKey(m_store, QStringLiteral("access_token")), QStringLiteral("after"));
    }
}

TEST_F(EncryptedFileStoreTest, LinkInPlaceOfTheFolderIsRefused)
{
    const QString elsewhere = m_root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, m_folder));
    EXPECT_THROW(write(QStringLiteral("k"), QStringLiteral("v")), StoreError);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(SecureStoreSelector, KeepsTheFileStoreThatAlreadyHoldsValues)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("secure"));
    test::runTask(EncryptedFileStore(folder).write(QStringLiteral("access_token"), QStringLiteral("kept")));

    QStringList lines;
    const ScopedDebugLineCapture capture([&](const QString &line) { lines.append(line); });
    const std::unique_ptr<SecureStore> store = test::runTask(selectSecureStore(folder, 500ms));

    ASSERT_NE(dynamic_cast<EncryptedFileStore *>(store.get()), nullptr);
    EXPECT_EQ(readKey(*store, QStringLiteral("access_token")), QStringLiteral("kept"));
}

}  // namespace
