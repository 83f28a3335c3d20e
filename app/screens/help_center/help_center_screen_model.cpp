/*
 * Feeds the help page from the FAQ provider and the signed-in user. The model keeps the last FAQ
 * state, the normalised query and the ids of opened entries, and builds the sections anew on every
 * read. Whatever alters one of these emits changed(), the one signal behind all properties, so QML
 * reads them again. The two ticket actions pass through requireSignIn() first.
 */
#include "screens/help_center/help_center_screen_model.h"

#include "providers/auth_provider.h"
#include "providers/faq_providers.h"
#include "screens/tickets/ticket_entry.h"
#include "screens/tickets/ticket_routes.h"
#include "services/faq_service.h"
#include "state/provider_container.h"
#include "state/reload_and_wait.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"

namespace marvu {

HelpCenterScreenModel::HelpCenterScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &HelpCenterScreenModel::changed);
}

void HelpCenterScreenModel::started()
{
    // Firing at once replaces the initial loading state with what the provider already holds, so
    // an FAQ loaded earlier shows without waiting for a change.
    m_faqWatch = container().listen(
        faqProvider,
        [this](const auto &, const AsyncValue<QList<FaqCategory>> &next) {
            m_faq = next;
            emit changed();
        },
        ListenStart::fireImmediately);
    // The new state is not stored: hasUnreadReplies() reads the provider again once the signal
    // reaches QML.
    m_authWatch = container().listen(authProvider, [this](const auto &, const AuthState &) { emit changed(); });
}

void HelpCenterScreenModel::setQuery(const QString &typed)
{
    // Normalised before the comparison, so going from "vpn" to " VPN " changes nothing and emits
    // nothing.
    const QString query = typed.trimmed().toLower();
    if (query == m_query)
        return;
    m_query = query;
    emit changed();
}

QString HelpCenterScreenModel::faqPhase() const
{
    // A value wins over the loading flag, so a reload that keeps the old value leaves the list in
    // place. A first load that failed has neither and reads as "empty".
    if (!m_faq.hasValue())
        return m_faq.isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
    // The sections are already filtered, so a search without a hit is "empty" too.
    return sections().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList HelpCenterScreenModel::sections() const
{
    QVariantList sections;
    if (!m_faq.hasValue())
        return sections;
    const QString language = languageCode();
    for (const FaqCategory &category : m_faq.value()) {
        QVariantList items;
        for (const FaqItem &item : category.items) {
            const QString title = item.title(language);
            const QString content = item.content(language);
            // The query is lower-case already, so only the texts are lowered here. One hit in
            // either the title or the content, in the current language, keeps the entry.
            if (!m_query.isEmpty() && !title.toLower().contains(m_query) && !content.toLower().contains(m_query))
                continue;
            items.append(QVariantMap{
                {QStringLiteral("id"), item.id},
                {QStringLiteral("title"), title},
                {QStringLiteral("content"), content},
                {QStringLiteral("expanded"), m_expandedIds.contains(item.id)},
            });
        }
        if (items.isEmpty())
            continue;
        sections.append(QVariantMap{
            {QStringLiteral("header"), category.name(language).value_or(text("helpCenterOthers"))},
            {QStringLiteral("items"), items},
        });
    }
    return sections;
}

bool HelpCenterScreenModel::hasUnreadReplies() const
{
    // QML reads it once before the model has started.
    if (!isStarted())
        return false;
    const AuthState auth = container().read(authProvider);
    return auth.user() && auth.user()->unreadTicketReplies > 0;
}

void HelpCenterScreenModel::toggle(const QString &id)
{
    // remove() returns false when the id was not in the set, which means the entry was closed and
    // must now open.
    if (!m_expandedIds.remove(id))
        m_expandedIds.insert(id);
    emit changed();
}

void HelpCenterScreenModel::openTickets()
{
    if (requireSignIn())
        navigator().push(ticketListRoute());
}

void HelpCenterScreenModel::contactUs()
{
    spawnDetached(contactUsNow());
}

QCoro::Task<void> HelpCenterScreenModel::contactUsNow()
{
    if (!requireSignIn())
        co_return;
    // Named, not a braced temporary: GCC 12 destroys a temporary argument of a coroutine call twice
    // there, which released the screen's alive token once too often and corrupted the heap.
    const TicketScreenHosts hosts{&container(), &navigator(), &dialogs(), &snackbar(), aliveToken()};
    co_await startTicketCreation(hosts);
}

void HelpCenterScreenModel::refresh()
{
    spawnDetached(refreshNow());
}

QCoro::Task<void> HelpCenterScreenModel::refreshNow()
{
    const AliveToken alive = aliveToken();
    m_refreshing = true;
    // The cache is dropped before the reload, which could otherwise be answered with the old FAQ.
    container().read(faqServiceProvider)->invalidate();
    emit changed();
    co_await reloadAndWait(container(), faqProvider);
    // The screen may be closed during the wait; past this point members are touched only if the
    // model still exists.
    if (!alive.isAlive())
        co_return;
    m_refreshing = false;
    emit changed();
}

void HelpCenterScreenModel::back()
{
    navigator().pop();
}

}  // namespace marvu
