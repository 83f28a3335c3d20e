#pragma once

#include "models/create_ticket_request.h"
#include "models/faq_category.h"
#include "models/user.h"
#include "screens/tickets/ticket_screen_hosts.h"
#include "services/ticket_device_context.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace marvu {

class AuthService;
class TicketDiagnostics;
struct DeviceDescription;

// The new-ticket form: category, title and description with the FAQ entries that may already answer
// it, the device context that goes with the ticket, and the submit, which opens the new ticket (or,
// when the user already has an active one, offers that).
class CreateTicketViewModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString initialCategory MEMBER m_initialCategory)
    Q_PROPERTY(QString initialTitle MEMBER m_initialTitle)
    Q_PROPERTY(QString initialDescription MEMBER m_initialDescription)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(bool includeDiagnostics READ includeDiagnostics WRITE setIncludeDiagnostics NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY changed)
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(QStringList deviceChips READ deviceChips NOTIFY changed)

public:
    static constexpr int maxTitleLength = 200;
    static constexpr int maxDescriptionLength = 5000;

    using ScreenViewModel::ScreenViewModel;

    // The construction values of the screen: a category name ("PAYMENT_ISSUE") and prefilled texts;
    // an empty category keeps CONNECTION_FAILURE. A prefilled title looks up no FAQ entry. QML sets
    // them as the initial properties, which the start applies.
    void prefill(const QString &category, const QString &title, const QString &description);

    QVariantList categories() const;
    QString category() const { return ticketEnumName(m_category); }
    void setCategory(const QString &name);
    QString title() const { return m_title; }
    // The user's edit of the title: the FAQ is searched for it from two characters on.
    Q_INVOKABLE void editTitle(const QString &title);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    bool includeDiagnostics() const { return m_includeDiagnostics; }
    void setIncludeDiagnostics(bool include);
    bool busy() const { return m_busy; }
    QString titleError() const { return m_titleError; }
    QString descriptionError() const { return m_descriptionError; }
    QVariantList suggestions() const { return m_suggestions; }
    QStringList deviceChips() const;

    Q_INVOKABLE void submit();
    QCoro::Task<void> submitted();
    Q_INVOKABLE void back();

    // The body of the new ticket from the form and what is known of this computer and account.
    static CreateTicketRequest buildRequest(const QString &title, TicketCategory category, const QString &description,
                                            const DeviceDescription &device, const std::optional<User> &user,
                                            const TicketConnectionContext &connection);

signals:
    void changed();

protected:
    void started() override;

private:
    TicketScreenHosts screenHosts() const { return {&container(), &navigator(), &dialogs(), &snackbar(), aliveToken()}; }
    void watchFaq(bool watch);
    void showSuggestions(const AsyncValue<QList<FaqCategory>> &faq);
    std::optional<User> currentUser() const;
    static QCoro::Task<void> attachDiagnosticBundle(std::shared_ptr<TicketDiagnostics> diagnostics,
                                                    std::shared_ptr<AuthService> auth, QString ticketId,
                                                    std::optional<User> user);

    QString m_initialCategory;
    QString m_initialTitle;
    QString m_initialDescription;
    TicketCategory m_category = TicketCategory::CONNECTION_FAILURE;
    QString m_title;
    QString m_description;
    QString m_faqQuery;
    bool m_includeDiagnostics = true;
    bool m_busy = false;
    QString m_titleError;
    QString m_descriptionError;
    QVariantList m_suggestions;
    std::optional<ProviderSubscription> m_faqWatch;
};

}  // namespace marvu
