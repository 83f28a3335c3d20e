#pragma once

#include "fixtures/fake_backend/fake_backend.h"
#include "fixtures/signing/test_signing_key.h"
#include "models/mirror_config.h"
#include "tools/demo_backend/demo_account.h"
#include "tools/demo_backend/demo_order.h"
#include "tools/demo_backend/demo_session.h"
#include "tools/demo_backend/demo_support_desk.h"
#include "tools/demo_backend/demo_update_offer.h"
#include "utils/json.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace marvu::demo {

// A stand-in for the service's backend, for trying the client without it: accounts with sign-in,
// registration, token refresh and sign-out, the account's devices, the public configuration, a
// node list per tier, and a mirror list and a block list signed with a key made at start.
// Everything lives in memory and is lost at exit.
// Serves plain HTTP on one loopback address.
class DemoBackend final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::minutes accessTokenLifetime{15};

    explicit DemoBackend(QObject *parent = nullptr);

    // Starts listening; port 0 picks a free one. Throws std::runtime_error when the address cannot
    // be used or is not a loopback address.
    void listen(const QHostAddress &address, quint16 port);

    // "http://host:port/api/v1": the base address and only mirror.
    QString baseUrl() const;
    // The trusted keys the client needs to accept the mirror list: "p1=<base64 SubjectPublicKeyInfo>".
    QString trustedKeys() const;
    const QList<DemoAccount> &accounts() const { return m_accounts; }
    // Offers version 9, packed from the install folder, until the signed-in account reports its update
    // (demo_updates.cpp). Throws std::runtime_error when the folder lacks what the installer needs.
    void offerUpdate(DemoUpdateOffer::Kind kind, const QString &installFolder);
    // Every node list from now on hands out new credentials for every node.
    void rotateNodeCredentials() { m_rotateNodeCredentials = true; }

signals:
    // One line per answered request: method, path and status.
    void served(const QString &line);
    // The same answer, with the whole request.
    void answered(const fake::RecordedRequest &request, int status);

private:
    using Reply = fake::FakeReply;
    using Request = fake::RecordedRequest;

    void installRoutes();
    // A route below the API prefix.
    void route(const QByteArray &method, const char *path, Reply (DemoBackend::*handler)(const Request &));
    // A route at a path of its own; like every route, its answers are reported through served().
    void routeAt(const QByteArray &method, const QString &fullPath, std::function<Reply(const Request &)> handler);
    void reportServed(const Request &request, const Reply &reply);

    Reply login(const Request &request);
    Reply registerAccount(const Request &request);
    Reply kickAndLogin(const Request &request);
    Reply refresh(const Request &request);
    Reply logout(const Request &request);
    Reply logoutAll(const Request &request);
    Reply me(const Request &request);
    Reply listDevices(const Request &request);
    Reply deviceById(const Request &request);
    Reply publicConfig(const Request &request);
    Reply mirrorList(const Request &request);
    Reply nodesConnect(const Request &request);
    Reply nodesPreview(const Request &request);
    Reply blocklist(const Request &request);
    // A connection's session: started, confirmed and ended by the signed-in account that started it.
    Reply connectionSessionStart(const Request &request);
    Reply connectionSessionUpdate(const Request &request);
    Reply crashBundle(const Request &request);
    // Tickets (signed in), the FAQ and the ticket images (public).
    Reply supportDesk(const Request &request);

    // Payments (demo_payments.cpp). Each order gets its status route and its pay link when made.
    void installPaymentRoutes();
    void seedPaymentHistory();
    Reply listPlans(const Request &request);
    Reply createOrder(const Request &request);
    Reply listOrders(const Request &request);
    Reply upgradeQuote(const Request &request);
    Reply orderStatus(const Request &request, const QString &orderId);
    // Opening the link pays the order: the tier and days are granted, the rebate credited.
    Reply payOrder(const QString &orderId);
    QString payLink(const QString &orderId) const;

    // Updates (demo_updates.cpp): the offer, signed in and anonymous, the outcome report, the package.
    void installUpdateRoutes();
    Json updateManifestJson(const Request &request) const;
    Reply updateManifest(const Request &request);
    Reply anonymousUpdateManifest(const Request &request);
    Reply healthPing(const Request &request);
    Reply updatePackage(const Request &request);
    // Credits and invitations (demo_credits.cpp): the history, packages and redemption, the
    // figures, invites, settings and reward notifications.
    void installCreditRoutes();
    void seedCreditHistory();
    void recordCredit(DemoAccount &account, qint64 amount, const char *reason, const IsoTime &at);
    Reply creditHistory(const Request &request);
    Reply creditPackages(const Request &request);
    Reply redeemCredits(const Request &request);
    Reply referralStats(const Request &request);
    Reply referralHistory(const Request &request);
    Reply referralConfig(const Request &request);
    Reply referralNotifications(const Request &request);
    static QString referralCodeOf(const DemoAccount &account);
    // Announcements by role and feedback (demo_help.cpp).
    void installHelpRoutes();
    Reply listAnnouncements(const Request &request);
    Reply myRating(const Request &request);
    Reply submitRating(const Request &request);
    Reply myFeatureRequests(const Request &request);
    Reply submitFeatureRequest(const Request &request);
    // The service-status page with the mirror list and its recovery code (demo_status.cpp).
    void installStatusRoutes();
    Reply statusPage() const;
    QString statusPageUrl() const;
    MirrorConfig signedMirrorConfig() const;

    Reply signIn(const Json &body, DemoAccount &account, int status);
    // The session of the request's bearer token, or the refusal to answer instead.
    std::optional<DemoSession> authorize(const Request &request, Reply &refusal) const;
    DemoAccount *findAccount(const QString &username);
    DemoAccount *accountOf(const DemoSession &session);
    void removeDevice(DemoAccount &account, const QString &deviceId);
    void endSession(const QString &sessionId, bool revoked);
    QString issueAccessToken(const DemoSession &session, const DemoAccount &account) const;
    Json userJson(const DemoAccount &account) const;
    Json deviceJson(const DemoDevice &device, bool current) const;

    fake::FakeBackend m_server;
    std::unique_ptr<DemoSupportDesk> m_support;
    test::TestSigningKey m_signingKey;
    QString m_origin;  // "http://host:port"
    QList<DemoAccount> m_accounts;
    QHash<QString, DemoSession> m_sessions;  // by session id
    QHash<QString, QString> m_connectionSessions;  // account id by connection session id
    QHash<QString, DemoOrder> m_orders;  // by order id
    DemoUpdateOffer m_update;
    QHash<QString, Json> m_creditHistory;  // by account id: transactions, newest first
    QHash<QString, int> m_rewardNotifications;  // by account id: how many are still to hand out
    QHash<QString, Json> m_ratings;  // by account id
    QHash<QString, QList<Json>> m_featureRequests;  // by account id, newest first
    quint64 m_nextId = 1;
    bool m_rotateNodeCredentials = false;
    int m_nodeCredentialsRound = 0;
};

}  // namespace marvu::demo
