#pragma once

#include "fixtures/demo_backend/demo_backend_process.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/mirror_service.h"
#include "services/qt_http_client.h"
#include "services/system_device_info_source.h"
#include "utils/build_config.h"

#include <gtest/gtest.h>

#include <memory>

namespace marvu::test {

// The demo backend started as `scripts/run` starts it; the client is configured from what it
// prints, through the same environment variables.
class DemoBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_backend.start(5000, extraArguments());
        const QProcessEnvironment &printed = m_backend.clientEnvironment();
        for (const QString &name : printed.keys()) {
            m_variables.append(name.toLatin1());
            qputenv(m_variables.last(), printed.value(name).toUtf8());
        }
        BuildConfig::override(BuildConfig::fromEnvironment());
        // Made only now: the mirror list starts from the configured bases.
        m_mirrors = std::make_shared<MirrorService>(m_store, m_client);
        m_auth = std::make_shared<AuthService>(
            m_store, std::make_shared<DeviceIdentityService>(m_store, std::make_shared<SystemDeviceInfoSource>()),
            m_mirrors, m_client);
    }

    void TearDown() override
    {
        BuildConfig::reset();
        for (const QByteArray &name : m_variables)
            qunsetenv(name);
    }

    // Further command-line options of the demo backend, for a test that needs them.
    virtual QStringList extraArguments() const { return {}; }

    // The requests the demo backend logged so far, one "<method> <path> -> <status>" each.
    QStringList servedLines() { return m_backend.servedLines(); }

    DemoBackendProcess m_backend{QStringLiteral(MARVU_DEMO_BACKEND)};
    QList<QByteArray> m_variables;
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<HttpClient> m_client = std::make_shared<QtHttpClient>();
    std::shared_ptr<MirrorService> m_mirrors;
    std::shared_ptr<AuthService> m_auth;
};

}  // namespace marvu::test
