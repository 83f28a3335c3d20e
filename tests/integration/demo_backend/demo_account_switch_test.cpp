/*
 * Signs accounts in and out of one running client, one after another, and checks that no list
 * loaded for one account is visible to the next. held() wraps each provider as a pair of
 * functions, one that watches it and one that describes what it holds, so a single loop can treat
 * tickets, payments, credits, referral data and devices alike. The fixture keeps one store and one
 * provider container across all sign-ins, since a fresh container would have nothing left over to
 * find.
 */
#include "fixtures/demo_backend/demo_backend_process.h"
#include "fixtures/demo_backend/demo_client_scope.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/credits_providers.h"
#include "providers/device_providers.h"
#include "providers/locale_notifier.h"
#include "providers/payment_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/referral_providers.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_reload_provider.h"
#include "providers/ticket_providers.h"
#include "providers/timing_providers.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/qt_http_client.h"
#include "services/system_device_info_source.h"
#include "state/provider_container.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "utils/build_config.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;
using namespace marvu::test;

namespace {

// One state the client holds for the signed-in account, as a screen meets it: watched while the
// screen is shown, described by what the screen would list (none while it has nothing to list).
struct AccountHeldState {
    const char *name;
    // The caller keeps the returned subscription for as long as the state should count as shown.
    std::function<ProviderSubscription(ProviderContainer &)> show;
    // An empty list is still a value and comes back as "0: ", not as nullopt.
    std::function<std::optional<QString>(ProviderContainer &)> listed;
};

// The provider is captured by reference, so it must outlive the returned state; describe is copied
// into it.
template <typename T>
AccountHeldState held(const char *name, const auto &provider, std::function<QString(const T &)> describe)
{
    return {name,
            [&provider](ProviderContainer &scope) { return scope.listen(provider, [](const auto &, const auto &) {}); },
            [&provider, describe](ProviderContainer &scope) -> std::optional<QString> {
                const AsyncValue<T> value = scope.read(provider);
                // Loading wins over a value held at the same time, so a reload that still carries
                // old data counts as not listed yet.
                if (value.isLoading() || !value.hasValue())
                    return std::nullopt;
                return describe(value.value());
            }};
}

// Turns a description of one item into a description of a whole list, in the form held() takes.
template <typename Item>
std::function<QString(const QList<Item> &)> joined(std::function<QString(const Item &)> field)
{
    return [field](const QList<Item> &items) {
        QStringList fields;
        for (const Item &item : items)
            fields.append(field(item));
        // The count comes first so that a test can check it by prefix: titles A and B give "2:
        // A,B" and an empty list gives "0: ". The colon and space keep "4: " from matching a count
        // of 40.
        return QStringLiteral("%1: %2").arg(items.size()).arg(fields.join(u','));
    };
}

class AccountSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend has to be running before its environment is read, because the base address
        // comes from there.
        m_backend.start(5000);
        BuildConfig config = BuildConfig::builtIn();
        config.defaultBaseUrl = m_backend.clientEnvironment().value(QStringLiteral("MARVU_API_BASE"));
        config.builtInMirrorBases = {};
        BuildConfig::override(config);
        m_scope = test::demoClientScope(test::demoAuthService(m_store), m_store);
        m_signIn = m_scope->listen(authProvider, [](const auto &, const AuthState &) {});
        // The status starts as unknown and settles through the event loop. The wait keeps a login
        // from overlapping with that first step, and a failure here stops the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_scope->read(authProvider).status() != AuthStatus::unknown; }, 5000));
    }

    void TearDown() override
    {
        m_scope.reset();
        BuildConfig::reset();
    }

    void signIn(const QString &username)
    {
        ASSERT_TRUE(runTask(m_scope->notifier(authProvider).login(username, username + QStringLiteral("-pass"))));
    }

    void signOut() { runTask(m_scope->notifier(authProvider).logout()); }

    // What the state lists once its screen has loaded it for the signed-in account.
    QString loaded(const AccountHeldState &state)
    {
        ProviderSubscription shown = state.show(*m_scope);
        std::optional<QString> listed;
        // The predicate stores what it read, so the value returned is the one that ended the wait.
        // On a timeout the failure names the state and an empty string is returned, so the other
        // states are still checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (listed = state.listed(*m_scope)).has_value(); }, 10000)) << state.name;
        return listed.value_or(QString());
    }

    // Declared first and so destroyed last, after the store and whatever is left of the client.
    DemoBackendProcess m_backend{QStringLiteral(MARVU_DEMO_BACKEND)};
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    std::unique_ptr<ProviderContainer> m_scope;
    ProviderSubscription m_signIn;
};

TEST_F(AccountSwitchTest, NothingTheLastAccountLoadedIsShownToTheNext)
{
    const std::vector<AccountHeldState> states = {
        held<QList<Ticket>>("my tickets", ticketListProvider, joined<Ticket>([](const Ticket &t) { return t.title; })),
        held<QList<PaymentRecord>>("purchase history", myOrdersProvider,
                                   joined<PaymentRecord>([](const PaymentRecord &r) { return r.outTradeNo; })),
        held<QList<CreditTxn>>("credit history", creditHistoryProvider,
                               joined<CreditTxn>([](const CreditTxn &t) { return t.reason; })),
        held<ReferralStats>("invitations", referralStatsProvider, [](const ReferralStats &s) { return s.referralCode; }),
        held<QList<Device>>("devices", devicesProvider, joined<Device>([](const Device &d) { return d.id; })),
    };
    // vip holds the tickets, demo the purchases and credits; each hands over to the other.
    const QStringList accounts{QStringLiteral("vip"), QStringLiteral("demo"), QStringLiteral("vip")};
    // What each state listed for the account before, by state name. It feeds the failure message
    // of the next turn and the count checks below.
    QMap<QString, QString> previous;
    for (qsizetype turn = 0; turn < accounts.size(); ++turn) {
        const QString &account = accounts[turn];
        SCOPED_TRACE(account.toStdString());
        signIn(account);
        for (const AccountHeldState &state : states) {
            SCOPED_TRACE(state.name);
            ProviderSubscription shown = state.show(*m_scope);
            // Read right after showing, with no turn of the event loop in between, so a reply for
            // this account cannot have arrived yet. Whatever is listed here was left by the
            // account before.
            const std::optional<QString> first = state.listed(*m_scope);
            if (turn > 0) {
                EXPECT_EQ(first, std::nullopt) << "listed before this account's own request; the last account's was "
                                               << previous.value(state.name).toStdString();
            }
            previous[state.name] = loaded(state);
        }
        // Without tickets on the first turn, the check on the second would pass with nothing to
        // leak.
        if (turn == 0) {
            EXPECT_TRUE(previous.value("my tickets").startsWith(u"4: ")) << previous.value("my tickets").toStdString();
        }
        // Demo's own answer has to replace vip's four tickets with none, and its purchases must
        // not be empty, so that the third turn has something that could show up for vip.
        if (turn == 1) {
            EXPECT_TRUE(previous.value("my tickets").startsWith(u"0: ")) << previous.value("my tickets").toStdString();
            EXPECT_FALSE(previous.value("purchase history").startsWith(u"0: "));
        }
        QTest::qWait(0);  // the pages close; what nobody watches is released
        signOut();
    }
}

}  // namespace
