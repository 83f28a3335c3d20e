// A first sign-in on a desktop whose keyring has never been set up: the keychain waits on its prompt
// or refuses, and the client must still keep the sign-in (in the encrypted file store) and leave no
// session behind on the backend that it could not keep.

#include "fixtures/demo_backend/demo_backend_process.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/device_service.h"
#include "services/encrypted_file_store.h"
#include "services/qt_http_client.h"
#include "services/secure_store_choice.h"
#include "services/secure_store_selector.h"
#include "services/system_device_info_source.h"
#include "support/run_task.h"
#include "utils/build_config.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class FreshKeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = qEnvironmentVariable("MARVU_FRESH_KEYRING_UNAVAILABLE"); !reason.isEmpty())
            GTEST_SKIP() << "no fresh keyring session: " << reason.toStdString();
        if (qEnvironmentVariable("MARVU_FRESH_KEYRING_SESSION") != u"1")
            GTEST_SKIP() << "runs inside tests/support/fresh_keyring_session.sh";
        m_backend.start(5000);
        BuildConfig config = BuildConfig::builtIn();
        config.defaultBaseUrl = m_backend.clientEnvironment().value(QStringLiteral("MARVU_API_BASE"));
        config.builtInMirrorBases = {};
        BuildConfig::override(config);
    }

    void TearDown() override { BuildConfig::reset(); }

    // The store and backend client as a first start makes them.
    std::shared_ptr<AuthService> firstStart()
    {
        m_store = test::runTask(selectSecureStore(m_folder, 2s));
        return std::make_shared<AuthService>(
            m_store, std::make_shared<DeviceIdentityService>(m_store, std::make_shared<SystemDeviceInfoSource>()),
            nullptr, std::make_shared<QtHttpClient>());
    }

    DemoBackendProcess m_backend{QStringLiteral(MARVU_DEMO_BACKEND)};
    QTemporaryDir m_root;
    QString m_folder = m_root.filePath(QStringLiteral("secure"));
    std::shared_ptr<SecureStore> m_store;
};

TEST_F(FreshKeyringTest, TheFirstSignInIsKeptInTheFileStoreAndHoldsOneDeviceSlot)
{
    const std::shared_ptr<AuthService> auth = firstStart();

    const AuthState signedIn = runTask(auth->login(QStringLiteral("demo"), QStringLiteral("demo-pass")));

    EXPECT_EQ(signedIn.status(), AuthStatus::authenticated);
    EXPECT_TRUE(EncryptedFileStore::holdsValues(m_folder));
    EXPECT_EQ(secure_store_choice::read(m_folder), SecureStoreKind::File);
    const QList<Device> devices = runTask(DeviceService(auth).list());
    EXPECT_EQ(devices.size(), 1) << "one sign-in, one device";

    // The next start opens the same store and is still signed in.
    const AuthState restored = runTask(firstStart()->loadSavedAuth());
    EXPECT_EQ(restored.status(), AuthStatus::authenticated);
}

}  // namespace
