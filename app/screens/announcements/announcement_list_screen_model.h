#pragma once

#include "models/announcement.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

// AnnouncementListScreen: the announcements for the user's role as expandable cards under a
// category filter, pulled down to fetch afresh.
class AnnouncementListScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY changed)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit AnnouncementListScreenModel(QObject *parent = nullptr);

    // "loading", "empty" (also a failed load) or "list".
    QString phase() const;
    // The category names in order of first appearance, empty names left out.
    QStringList categories() const;
    QString selectedCategory() const { return m_selectedCategory.value_or(QString()); }
    bool allSelected() const { return !m_selectedCategory; }
    // One map per announcement that passes the filter: id, category, date, title, preview, content,
    // link, expanded.
    QVariantList cards() const;
    bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void selectCategory(const QString &name);
    // Cards without an id share one open state.
    Q_INVOKABLE void toggle(const QString &id);
    // Opens an https, http or mailto link in the system's program; anything else is ignored.
    Q_INVOKABLE void openLink(const QString &link);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void back();

    // Pull-to-refresh: drops the cache and ends once the new list is in.
    QCoro::Task<void> refreshNow();

signals:
    void changed();

protected:
    void started() override;

private:
    AsyncValue<QList<Announcement>> m_announcements = AsyncValue<QList<Announcement>>::loading();
    std::optional<QString> m_selectedCategory;
    QSet<QString> m_expandedIds;
    bool m_refreshing = false;
    ProviderSubscription m_subscription;
};

}  // namespace marvu
