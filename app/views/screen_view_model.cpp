/*
 * Gives a screen its hosts, its texts and two shared actions, signing in and tapping a node.
 * start() stores the context, subscribes to the locale and then calls the started() hook; QML
 * reaches it through componentComplete(). The protected accessors read the stored context, so they
 * may be used only from then on.
 */
#include "views/screen_view_model.h"

#include "providers/auth_provider.h"
#include "providers/locale_notifier.h"
#include "providers/select_and_connect.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_notifier_connector.h"
#include "screens/screen_routes.h"
#include "screens/world_map/node_dialogs_provider.h"
#include "services/node_dialogs.h"
#include "state/provider_container.h"
#include "views/app_hosts.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

#include <QQmlEngine>

#include <stdexcept>

namespace marvu {

// English is loaded up front so that texts can be read before start() has run.
ScreenViewModel::ScreenViewModel(QObject *parent)
    : QObject(parent), m_localizations(lookupAppLocalizations(QStringLiteral("en"))),
      m_languageCode(QStringLiteral("en"))
{
}

ScreenViewModel::~ScreenViewModel() = default;

void ScreenViewModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void ScreenViewModel::start(const ScreenContext &context)
{
    if (m_context)
        return;
    // Set before listening and before started(), since a stored context is what marks the view
    // model as started and what the accessors read.
    m_context = context;
    // Asks for the current locale at once, so that started() already works with the right
    // language.
    m_localeSubscription = context.container->listen(
        localeProvider,
        [this](const std::optional<QString> &, const QString &code) {
            m_languageCode = code;
            // For an unsupported language only the texts fall back to English; languageCode()
            // still reports the locale's own code.
            m_localizations = lookupAppLocalizations(isSupportedLanguage(code) ? code : QStringLiteral("en"));
            emit localizationChanged();
        },
        ListenStart::fireImmediately);
    started();
}

void ScreenViewModel::componentComplete()
{
    // Exceptions must not cross the QML engine: a view model without its scope is a wiring fault.
    QQmlEngine *engine = qmlEngine(this);
    // qmlEngine() gives null for an object that QML did not create, and qFatal ends the process.
    if (!engine)
        qFatal("%s was made outside a QML engine", metaObject()->className());
    try {
        start(AppHosts::contextOf(engine));
    } catch (const std::exception &error) {
        qFatal("%s cannot start: %s", metaObject()->className(), error.what());
    }
}

bool ScreenViewModel::isChinese() const
{
    return m_localizations->isChinese();
}

QString ScreenViewModel::languageCode() const
{
    return m_languageCode;
}

QString ScreenViewModel::text(const char *key) const
{
    return m_localizations->text(key);
}

bool ScreenViewModel::requireSignIn()
{
    // Any status other than authenticated counts as signed out. The call does not wait for the
    // sign-in page, so on false the caller has to give up its action.
    if (container().read(authProvider).status() == AuthStatus::authenticated)
        return true;
    navigator().push(loginScreenRoute());
    return false;
}

bool ScreenViewModel::tapListedNode(const QString &serverId)
{
    // While the list has no value an empty one stands in, so no id is found and the tap returns
    // false.
    const std::optional<Server> server =
        serverWithId(container().read(serverListProvider).valueOr(ServerList()), serverId);
    if (!server)
        return false;
    // Owned here and passed on by reference, so the dialogs last until this method returns.
    const std::unique_ptr<NodeDialogs> nodeDialogs = container().read(nodeDialogsProvider)(*m_context, localizations());
    const NodeTapOutcome outcome = selectAndConnect(
        NodeTapContext{container().notifier(selectedServerProvider), VpnNotifierConnector::of(container()), *nodeDialogs},
        *server);
    if (outcome == NodeTapOutcome::noneAvailable)
        snackbar().show(SnackMessage::plain(text("serverNoneAvailable")));
    // False covers every other outcome, yet only noneAvailable is reported to the user here.
    return outcome == NodeTapOutcome::connecting;
}

ProviderContainer &ScreenViewModel::container() const
{
    // value() throws std::bad_optional_access before start(); the pointer itself is not checked,
    // so the context must carry a container. The navigator, dialogs and snackbar accessors follow
    // the same rule.
    return *m_context.value().container;
}

Navigator &ScreenViewModel::navigator() const
{
    return *m_context.value().navigator;
}

DialogPresenter &ScreenViewModel::dialogs() const
{
    return *m_context.value().dialogs;
}

SnackbarHost &ScreenViewModel::snackbar() const
{
    return *m_context.value().snackbar;
}

Clipboard *ScreenViewModel::clipboard() const
{
    return m_context.value().clipboard;
}

ShareSheet *ScreenViewModel::shareSheet() const
{
    return m_context.value().shareSheet;
}

}  // namespace marvu
