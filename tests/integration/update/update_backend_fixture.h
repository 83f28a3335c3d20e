/*
 * Builds the surroundings an update test needs for a real AppUpdateService: repeatable package
 * bytes, a manifest signed for them, and access to the package on disk. A test serves the bytes
 * from the fake backend, passes the manifest from offer to the code under test, then reads the
 * host, launcher, preferences and package folder. The service holds those objects through shared
 * pointers, so a refusal or preference set after makeUpdateService still takes effect.
 */
#pragma once

#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/ui/fake_url_launcher.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "integration/update/recording_update_host.h"
#include "services/app_update_service.h"
#include "services/qt_http_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace marvu::test {

// The update service signed in against the fake backend, with mirrors of the package on the two
// loopback addresses, trusted keys made for the run, a recording host and in-memory preferences.
class UpdateBackendTest : public BackendClientTest {
protected:
    UpdateBackendTest() { storeSignIn(validToken()); }

    std::shared_ptr<AppUpdateService> makeUpdateService()
    {
        AppUpdateService::Environment environment;
        environment.auth = makeService();
        environment.makePlainClient = [] { return std::make_unique<QtHttpClient>(); };
        environment.preferences = m_preferences;
        environment.host = m_host;
        environment.urlLauncher = m_launcher;
        environment.packageFolder = m_packageFolder;
        return std::make_shared<AppUpdateService>(std::move(environment));
    }

    static QByteArray package(qsizetype size = 300'000)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // The i / 7 term stretches the pattern: i * 131 alone repeats every 256 bytes, the sum
        // every 1792, so misplaced chunks are likelier to change the digest. For example, byte 7
        // is (917 + 1) & 0xff = 150.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 7) & 0xff);
        return bytes;
    }

    static QString digest(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    // A direct offer of version 9 for `bytes`, signed by the primary key.
    AppUpdateManifest offer(const QByteArray &bytes, QStringList mirrors) const
    {
        AppUpdateManifest manifest;
        manifest.action = UpdateAction::optional;
        manifest.versionCode = 9;
        manifest.versionName = QStringLiteral("1.0.9");
        manifest.sha256 = digest(bytes);
        manifest.sizeBytes = bytes.size();
        manifest.mirrors = std::move(mirrors);
        // Signed last, once the fields above are filled in. A test that changes the mirrors
        // afterwards has to sign again, while the action may change without a new signature.
        manifest.signatures = {{"p1", m_signingKey.sign(manifest.manifestCanonicalBytes())}};
        return manifest;
    }

    // The package's address on mirror A or B.
    QString mirrorUrl(const QUrl &origin, const QString &path) const { return origin.toString() + path; }

    // The 9 in the name is the versionCode that offer sets; change both together.
    QString packageFile() const { return QDir(m_packageFolder).filePath(QStringLiteral("marvu-9.zip")); }

    void writeLeftover(const QByteArray &bytes) const
    {
        QDir().mkpath(m_packageFolder);
        QFile file(packageFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray packageOnDisk() const
    {
        QFile file(packageFile());
        // A missing file and an empty one both come back as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestSigningKey m_signingKey;
    TestSigningKey m_otherKey;
    // Declared after both keys because its initializer reads them; m_packageFolder likewise needs
    // m_files first.
    ScopedTrustedKeys m_trusted{{{"p1", m_signingKey.spkiBase64()}, {"s1", m_otherKey.spkiBase64()}}};
    QTemporaryDir m_files;
    QString m_packageFolder = m_files.filePath(QStringLiteral("cache/updates"));
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<RecordingUpdateHost> m_host = std::make_shared<RecordingUpdateHost>();
    std::shared_ptr<FakeUrlLauncher> m_launcher = std::make_shared<FakeUrlLauncher>();
};

}  // namespace marvu::test
