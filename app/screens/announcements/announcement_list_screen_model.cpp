/*
 * Presents the announcements as a phase, a category list and card maps, all computed on demand
 * from one stored async value. The subscription replaces that value, and the user's actions change
 * the filter, the open cards or the refresh flag. Each such change emits the same signal, upon
 * which the view reads the properties again.
 */
#include "screens/announcements/announcement_list_screen_model.h"

#include "providers/announcement_providers.h"
#include "providers/url_launcher_provider.h"
#include "screens/announcements/announcement_preview.h"
#include "services/announcement_service.h"
#include "state/provider_container.h"
#include "state/reload_and_wait.h"
#include "utils/date_format.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"
#include "views/open_link_or_offer_copy.h"

namespace marvu {
AnnouncementListScreenModel::AnnouncementListScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // Titles, contents and categories depend on the language, so a language change must make the
    // view read them again.
    connect(this, &ScreenViewModel::localizationChanged, this, &AnnouncementListScreenModel::changed);
}

void AnnouncementListScreenModel::started()
{
    m_subscription = container().listen(
        announcementsProvider,
        [this](const auto &, const AsyncValue<QList<Announcement>> &next) {
            m_announcements = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString AnnouncementListScreenModel::phase() const
{
    // A pull keeps the list on screen; a reload after a sign-in change shows the spinner.
    if (m_announcements.isLoading() && !(m_refreshing && m_announcements.hasValue()))
        return QStringLiteral("loading");
    // Checking for a value first keeps value() from being read after a load that left none.
    if (!m_announcements.hasValue() || m_announcements.value().isEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("list");
}

QStringList AnnouncementListScreenModel::categories() const
{
    QStringList names;
    // The list phase guarantees a non-empty value, so the loop below may read it.
    if (phase() != u"list")
        return names;
    for (const Announcement &announcement : m_announcements.value()) {
        const std::optional<QString> name = announcement.category(languageCode());
        if (name && !name->isEmpty() && !names.contains(*name))
            names.append(*name);
    }
    return names;
}

QVariantList AnnouncementListScreenModel::cards() const
{
    QVariantList cards;
    if (phase() != u"list")
        return cards;
    const QString language = languageCode();
    for (const Announcement &announcement : m_announcements.value()) {
        const std::optional<QString> category = announcement.category(language);
        // With a filter set, an announcement without a category is left out too, since an empty
        // optional never equals a chosen name.
        if (m_selectedCategory && category != m_selectedCategory)
            continue;
        const QString content = announcement.content(language);
        cards.append(QVariantMap{
            {QStringLiteral("id"), announcement.id},
            {QStringLiteral("category"), category.value_or(QString())},
            {QStringLiteral("date"), announcement.createdAt ? formatYmd(*announcement.createdAt) : QString()},
            {QStringLiteral("title"), announcement.title(language)},
            {QStringLiteral("preview"), plainPreview(content)},
            {QStringLiteral("content"), content},
            {QStringLiteral("link"), announcement.linkUrl.value_or(QString())},
            {QStringLiteral("expanded"), m_expandedIds.contains(announcement.id)},
        });
    }
    return cards;
}

void AnnouncementListScreenModel::selectAll()
{
    m_selectedCategory.reset();
    emit changed();
}

void AnnouncementListScreenModel::selectCategory(const QString &name)
{
    m_selectedCategory = name;
    emit changed();
}

void AnnouncementListScreenModel::toggle(const QString &id)
{
    // Removal reports whether the id was present, so one call closes an open card and otherwise
    // falls through to opening it.
    if (!m_expandedIds.remove(id))
        m_expandedIds.insert(id);
    emit changed();
}

void AnnouncementListScreenModel::openLink(const QString &link)
{
    openLinkOrOfferCopy(link, *container().read(urlLauncherProvider), snackbar(), clipboard(),
                        {text("linkNoBrowser"), text("copyLinkAction"), QStringLiteral("Copied: ")});
}

void AnnouncementListScreenModel::refresh()
{
    spawnDetached(refreshNow());
}

// Marks the refresh, drops the cached list, then waits for the reload; the subscription from
// started() delivers the new list.
QCoro::Task<void> AnnouncementListScreenModel::refreshNow()
{
    const AliveToken alive = aliveToken();
    // Must be set before the reload starts, because phase() would otherwise switch from the list
    // to the spinner.
    m_refreshing = true;
    // Dropped before the reload, which could otherwise be answered from the cache.
    container().read(announcementServiceProvider)->invalidate();
    emit changed();
    co_await reloadAndWait(container(), announcementsProvider);
    // The page may have been closed while the reload ran, so the members are touched only if it
    // still exists.
    if (!alive.isAlive())
        co_return;
    m_refreshing = false;
    emit changed();
}

void AnnouncementListScreenModel::back()
{
    navigator().pop();
}

}  // namespace marvu
