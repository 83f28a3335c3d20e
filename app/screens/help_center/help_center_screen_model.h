#pragma once

#include "models/faq_category.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// HelpCenterScreen: the ways to the user's tickets and to a new one, and the FAQ by category with a
// search over titles and answers.
class HelpCenterScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString faqPhase READ faqPhase NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool hasUnreadReplies READ hasUnreadReplies NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit HelpCenterScreenModel(QObject *parent = nullptr);

    // The search as typed is kept trimmed and lower-cased.
    QString query() const { return m_query; }
    void setQuery(const QString &typed);
    // "loading" (the first load), "empty" (nothing to show) or "list".
    QString faqPhase() const;
    // One map per category with a match: header, and items (id, title, content, expanded).
    QVariantList sections() const;
    bool hasUnreadReplies() const;
    bool refreshing() const { return m_refreshing; }

    // Entries with the same id open and close together.
    Q_INVOKABLE void toggle(const QString &id);
    // The ticket list, or the sign-in page for a user who is not signed in (read at the tap).
    Q_INVOKABLE void openTickets();
    // A new ticket (or the active one), or the sign-in page for a user who is not signed in.
    Q_INVOKABLE void contactUs();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void back();

    // Pull-to-refresh: drops the FAQ cache and ends once the new FAQ is in.
    QCoro::Task<void> refreshNow();
    QCoro::Task<void> contactUsNow();

signals:
    void changed();

protected:
    void started() override;

private:
    QString m_query;
    QSet<QString> m_expandedIds;
    bool m_refreshing = false;
    AsyncValue<QList<FaqCategory>> m_faq = AsyncValue<QList<FaqCategory>>::loading();
    ProviderSubscription m_faqWatch;
    ProviderSubscription m_authWatch;
};

}  // namespace marvu
