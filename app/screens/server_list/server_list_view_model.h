#pragma once

#include "models/server.h"
#include "screens/server_list/server_tab_model.h"
#include "screens/server_list/server_tab_rows.h"
#include "services/node_choice.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace marvu {

// The node picker: one row model per tab of the role, a search shared by the tabs, open country
// groups, and the actions of its rows. `phase` is "loading", "error" or "data".
class ServerListViewModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY changed)
    Q_PROPERTY(int initialTab READ initialTab NOTIFY changed)
    Q_PROPERTY(QList<QObject *> tabModels READ tabModels NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit ServerListViewModel(QObject *parent = nullptr);
    ~ServerListViewModel() override;

    QString phase() const;
    QStringList tabLabels() const;
    int initialTab() const;
    QList<QObject *> tabModels() const;
    ServerTabModel *tabModel(int index) const { return m_models.at(index); }
    QString query() const { return m_query; }
    bool refreshing() const { return m_refreshing; }

    // Stored trimmed and lower-cased.
    Q_INVOKABLE void setQuery(const QString &text);
    // Opens the country's group, or closes it when open.
    Q_INVOKABLE void toggle(const QString &countryCode);
    // A node row: selects and connects, and closes the list when a connection was started.
    Q_INVOKABLE void tapNode(const QString &serverId);
    Q_INVOKABLE void toggleFavorite(const QString &serverId);
    // The Fastest entry: clears the selection and connects to the best node of every tier.
    Q_INVOKABLE void tapFastest();
    Q_INVOKABLE void retry();
    // The refresh button: latencies measured anew and the list fetched again, without waiting.
    Q_INVOKABLE void retest();
    // Pull-to-refresh: new tokens and user, new latencies, then the list; `refreshing` until then.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void back();

signals:
    void changed();

protected:
    void started() override;

private:
    QCoro::Task<void> runRefresh();
    void rebuildTabs();
    void rebuildRows();
    void invalidateLatencies();

    AsyncValue<QList<Server>> m_list = AsyncValue<QList<Server>>::loading();
    std::optional<QString> m_role;
    std::shared_ptr<const Server> m_selected;
    LatencyMap m_latencies;
    QStringList m_favorites;
    QString m_query;
    QSet<QString> m_expanded;
    bool m_refreshing = false;
    QList<ServerTab> m_tabs;
    QList<ServerTabModel *> m_models;
    std::vector<ProviderSubscription> m_watches;
};

}  // namespace marvu
