#pragma once

#include "providers/auth_notifier.h"
#include "providers/vpn_notifier.h"
#include "screens/gate/gate_services.h"
#include "screens/gate/gate_update_hooks.h"
#include "screens/register/invite_capture.h"
#include "utils/completer.h"

#include <QStringList>

namespace marvu::test {

// A sign-in state that tests set by hand; it starts unknown and never restores anything.
class ScriptedAuthNotifier : public AuthNotifier {
public:
    void set(AuthState next) { setState(std::move(next)); }

protected:
    AuthState build() override { return AuthState(AuthStatus::unknown); }
};

// Records the connection operations the gate asks for; tests set its state by hand.
class RecordingVpnNotifier : public VpnNotifier {
public:
    // The list is borrowed, not owned: it must outlive this notifier, and the other recorders must
    // get the same list for their order to be comparable.
    explicit RecordingVpnNotifier(QStringList *events) : m_events(events) {}

    void set(VpnState next) { setState(std::move(next)); }

    // The event tells whether a reason was given, not which one, and the other two arguments are
    // dropped. The state does not change either; a test that needs a disconnected state calls
    // set() itself.
    QCoro::Task<void> disconnect(std::optional<DisconnectReason> reason, bool, QString) override
    {
        m_events->append(reason ? QStringLiteral("disconnect with a reason") : QStringLiteral("disconnect"));
        co_return;
    }
    QCoro::Task<void> handleQuotaCutoff() override
    {
        m_events->append(QStringLiteral("quotaCutoff"));
        co_return;
    }

private:
    QStringList *m_events;
};

// Records what the gate starts elsewhere, in order.
class RecordingGateServices : public GateServices {
public:
    explicit RecordingGateServices(QStringList *events) : m_events(events) {}

    QCoro::Task<void> startMirrorsAndBlocklist() override
    {
        m_events->append(QStringLiteral("mirrorsAndBlocklist"));
        co_return;
    }
    // The callbacks are kept so that a test can play the backend and fire them later. Both are
    // empty until the gate has called this, and calling an empty std::function throws.
    void installBackendCallbacks(std::function<void()> onUpgradeRequired, std::function<void()> onQuotaExceeded) override
    {
        m_events->append(QStringLiteral("callbacks"));
        upgradeRequired = std::move(onUpgradeRequired);
        quotaExceeded = std::move(onQuotaExceeded);
    }
    QCoro::Task<void> refreshMe() override
    {
        m_events->append(QStringLiteral("refreshMe"));
        co_return;
    }
    // A missing user id is logged as "bind:none", so signing out can be told apart from binding an
    // account.
    QCoro::Task<void> bindSelection(std::optional<QString> userId) override
    {
        m_events->append(QStringLiteral("bind:") + userId.value_or(QStringLiteral("none")));
        co_return;
    }
    QCoro::Task<void> fetchServerList() override
    {
        m_events->append(QStringLiteral("fetch"));
        co_return;
    }
    QCoro::Task<void> refreshServerListIfStale() override
    {
        m_events->append(QStringLiteral("refreshIfStale"));
        co_return;
    }
    void markSelectionStale() override { m_events->append(QStringLiteral("stale")); }
    void invalidatePlans() override { m_events->append(QStringLiteral("plans")); }
    // The unread count becomes part of the event, as in "ticketNotice:2"; the token is not looked
    // at.
    QCoro::Task<void> notifyTicketReply(qint64 unreadReplies, AliveToken) override
    {
        m_events->append(QStringLiteral("ticketNotice:%1").arg(unreadReplies));
        co_return;
    }

    std::function<void()> upgradeRequired;
    std::function<void()> quotaExceeded;

private:
    QStringList *m_events;
};

// Update checks with scripted answers; the dialog stays open until the test closes it.
class ScriptedUpdateHooks : public GateUpdateHooks {
public:
    explicit ScriptedUpdateHooks(QStringList *events) : m_events(events) {}

    // Answers straight from anonymousAction and leaves the manifest alone. A test that reads
    // currentManifest() needs one of the refresh calls first.
    QCoro::Task<UpdateOffer> checkAnonymous() override
    {
        m_events->append(QStringLiteral("checkAnonymous"));
        co_return UpdateOffer{anonymousAction, {}};
    }
    // Refreshing copies the scripted answer into manifestAction, which is what currentManifest()
    // reports. The signed-in refresh does the same from its own field, so the last refresh wins.
    QCoro::Task<void> refreshAnonymous() override
    {
        m_events->append(QStringLiteral("refreshAnonymous"));
        manifestAction = anonymousAction;
        co_return;
    }
    QCoro::Task<void> refreshAuthenticated() override
    {
        m_events->append(QStringLiteral("refreshAuthenticated"));
        manifestAction = authenticatedAction;
        co_return;
    }
    UpdateOffer currentManifest() const override { return UpdateOffer{manifestAction, {}}; }
    void clearManifest() override
    {
        m_events->append(QStringLiteral("clearManifest"));
        manifestAction = UpdateOfferAction::none;
    }
    QCoro::Task<void> reportPendingHealthPing() override
    {
        m_events->append(QStringLiteral("healthPing"));
        co_return;
    }
    // The verdict stays in place after it is read, so repeated calls return the same one until the
    // test changes the field.
    QCoro::Task<std::optional<UpdaterVerdict>> consumeUpdaterResult() override
    {
        m_events->append(QStringLiteral("consumeVerdict"));
        co_return verdict;
    }
    // The event shows the kind of offer and any earlier attempt, as in "updateDialog:force after "
    // plus its summary. Every action other than force is logged as optional.
    QCoro::Task<void> showDialog(DialogPresenter &, UpdateOffer offer, std::optional<UpdaterVerdict> lastAttempt) override
    {
        m_events->append(QStringLiteral("updateDialog:%1%2")
                             .arg(offer.action == UpdateOfferAction::force ? QStringLiteral("force") : QStringLiteral("optional"),
                                  lastAttempt ? QStringLiteral(" after ") + lastAttempt->summary : QString()));
        // Counted before the wait, so a test can see the dialog while it is still open. Closing it
        // does not lower the number, which makes this a count of dialogs shown.
        ++openDialogs;
        co_await closed.future();
    }

    UpdateOfferAction anonymousAction = UpdateOfferAction::none;
    UpdateOfferAction authenticatedAction = UpdateOfferAction::none;
    UpdateOfferAction manifestAction = UpdateOfferAction::none;
    std::optional<UpdaterVerdict> verdict;
    int openDialogs = 0;
    Completer<void> closed;

private:
    QStringList *m_events;
};

// An invitation capture with a scripted find that completes when the test says so.
class ScriptedInviteCapture : public InviteCapture {
public:
    // The attempt is counted before the wait and consumed is read after it. An invitation marked
    // as consumed while the search is still running therefore comes back empty.
    QCoro::Task<CapturedInvite> tryCaptureAll() override
    {
        ++captures;
        co_await found.future();
        co_return consumed ? CapturedInvite() : invite;
    }
    QCoro::Task<void> markConsumed() override
    {
        consumed = true;
        ++consumedCalls;
        co_return;
    }

    CapturedInvite invite;
    Completer<void> found;
    bool consumed = false;
    int captures = 0;
    int consumedCalls = 0;
};

}  // namespace marvu::test
