/*
 * Builds the surroundings for tests that drive real service classes over loopback sockets. One
 * fake backend listens on two origins, and the build configuration and the clock are replaced
 * globally for the lifetime of the fixture. A test scripts replies with answer or m_backend, seeds
 * the secure store with storeSignIn, runs calls through runTask and then reads back the recorded
 * requests and store entries. The services share one store, identity and recording client, so what
 * the test writes to the store is what the service reads.
 */
#pragma once

#include "fixtures/auth/fixed_device_info_source.h"
#include "fixtures/auth/unsigned_jwt.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "integration/backend_client/recording_http_client.h"
#include "services/auth_service.h"
#include "services/auth_store_keys.h"
#include "services/device_identity_service.h"
#include "services/mirror_service.h"
#include "support/run_task.h"
#include "utils/build_config.h"
#include "utils/canonical_json.h"
#include "utils/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace marvu::test {

// The backend client against the fake backend on two loopback mirrors (127.0.0.2 first, then
// 127.0.0.3), with an in-memory secure store, a fixed computer and a clock that stands still.
class BackendClientTest : public testing::Test {
protected:
    // In seconds since the epoch. The clock starts here and the token helpers count from it, so
    // tokens and clock agree.
    static constexpr qint64 Now = 1'700'000'000;

    // The members are initialised before this body runs, so both origins are already listening and
    // m_clock exists when they are used here.
    BackendClientTest()
    {
        BuildConfig config = BuildConfig::builtIn();
        config.defaultBaseUrl = base(m_originA);
        config.builtInMirrorBases = {base(m_originA), base(m_originB)};
        BuildConfig::override(config);
        Clock::override(&m_clock);
    }

    // The clock override goes while m_clock still exists. Members are destroyed after this body,
    // and a pointer left behind would dangle.
    ~BackendClientTest() override
    {
        Clock::override(nullptr);
        BuildConfig::reset();
    }

    // base gives the absolute address that the configuration needs. api gives the bare path that
    // routes and recorded requests use, so api("/devices") is "/api/v1/devices".
    static QString base(const QUrl &origin) { return origin.toString() + QStringLiteral("/api/v1"); }
    static QString api(const QString &path) { return QStringLiteral("/api/v1") + path; }

    // Without mirrors every request is one attempt to the default base (mirror A).
    std::shared_ptr<AuthService> makeService(bool withMirrors = false)
    {
        // The mirror service is kept in a member so that a derived fixture can hand the same
        // instance to its providers. A second call with mirrors replaces it.
        if (withMirrors)
            m_mirrors = std::make_shared<MirrorService>(m_store, m_client);
        return std::make_shared<AuthService>(m_store, m_identity, withMirrors ? m_mirrors : nullptr, m_client);
    }

    static Json userJson(const char *role = "free", const char *id = "u1")
    {
        return Json{{"id", id}, {"username", "ann"}, {"role", role}, {"createdAt", "2024-01-01T00:00:00.000Z"}};
    }

    // Expires at 1'700'003'600, one hour after the clock's start.
    static QString validToken(const QString &role = QStringLiteral("free"))
    {
        return fake::accessTokenUntil(Now + 3600, role);
    }
    // Expires at 1'699'999'999, one second before the clock's start, so it is out of date from the
    // beginning.
    static QString expiredToken(const QString &role = QStringLiteral("free"))
    {
        return fake::accessTokenUntil(Now - 1, role);
    }

    void storeSignIn(const QString &accessToken, const QString &refreshToken = QStringLiteral("r1"),
                     const Json &user = userJson())
    {
        runTask(m_store->write(auth_store_keys::accessToken, accessToken));
        runTask(m_store->write(auth_store_keys::refreshToken, refreshToken));
        runTask(m_store->write(auth_store_keys::userData, QString::fromUtf8(canonicalJson(user))));
    }

    // An absent key gives nullopt, which keeps it apart from a key that holds an empty string.
    std::optional<QString> stored(const QString &key) const
    {
        const auto found = m_store->entries().constFind(key);
        return found == m_store->entries().constEnd() ? std::nullopt : std::optional(*found);
    }

    static QByteArray signInAnswer(const QString &accessToken, const QString &refreshToken,
                                   const Json &user = userJson(), const char *deviceToken = nullptr)
    {
        Json answer{{"accessToken", accessToken.toStdString()},
                    {"refreshToken", refreshToken.toStdString()},
                    {"user", user}};
        // A null device token leaves the key out of the answer altogether instead of sending a
        // JSON null.
        if (deviceToken)
            answer["deviceToken"] = deviceToken;
        return QByteArray::fromStdString(answer.dump());
    }

    // The backend answers `method path` (under the API prefix) with `status` and the JSON `body`.
    void answer(const QByteArray &method, const QString &path, int status, const QByteArray &body,
                std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        m_backend.route(method, api(path), fake::FakeReply::json(status, body).after(delay));
    }

    // How many requests for `method path` (under the API prefix) the backend has seen.
    int requestsTo(const QByteArray &method, const QString &path) const
    {
        return int(m_backend.requestsTo(method, api(path)).size());
    }

    static QByteArray text(const Json &json) { return QByteArray::fromStdString(json.dump()); }

    // The backend as the two loopback mirrors see it.
    fake::FakeBackend m_backend;
    // These initialisers call listen, so m_backend has to be declared before them.
    QUrl m_originA = m_backend.listen(QHostAddress(QStringLiteral("127.0.0.2")));
    QUrl m_originB = m_backend.listen(QHostAddress(QStringLiteral("127.0.0.3")));

    ManualClock m_clock{SysMicros(std::chrono::seconds(Now))};
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<fake::FixedDeviceInfoSource> m_deviceInfo = std::make_shared<fake::FixedDeviceInfoSource>();
    // Takes the store and the device source, so it must stay below both.
    std::shared_ptr<DeviceIdentityService> m_identity = std::make_shared<DeviceIdentityService>(m_store, m_deviceInfo);
    std::shared_ptr<RecordingHttpClient> m_client = std::make_shared<RecordingHttpClient>();
    // Null until makeService is called with mirrors.
    std::shared_ptr<MirrorService> m_mirrors;
};

}  // namespace marvu::test
