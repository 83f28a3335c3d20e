/*
 * Holds the form for a new support ticket and sends it. Edits are cut to length as they come in,
 * and the title also drives a search in the FAQ for entries that may already answer the question.
 * Submitting checks the fields, gathers device, account and connection details, creates the ticket
 * and, if asked, uploads a diagnostic bundle. It ends on the ticket's page, or offers the one
 * already open when the service reports an active ticket. m_busy covers that whole path, so a
 * second submit during it does nothing.
 */
#include "screens/tickets/create_ticket_view_model.h"

#include "models/active_ticket_exception.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/faq_providers.h"
#include "providers/support_context_providers.h"
#include "providers/ticket_providers.h"
#include "screens/tickets/ticket_entry.h"
#include "screens/tickets/ticket_routes.h"
#include "screens/tickets/ticket_status_text.h"
#include "services/auth_service.h"
#include "services/device_description.h"
#include "services/ticket_service.h"
#include "utils/build_config.h"
#include "utils/exception_text.h"
#include "utils/spawn_detached.h"

#include <QFile>

namespace marvu {
namespace {

// The order in which the form lists the categories.
constexpr TicketCategory categoryOrder[] = {
    TicketCategory::CONNECTION_FAILURE, TicketCategory::SLOW_SPEED,    TicketCategory::AUTH_ISSUE,
    TicketCategory::BILLING,            TicketCategory::PAYMENT_ISSUE, TicketCategory::REFERRAL_QUOTA,
    TicketCategory::OTHER,
};

constexpr qsizetype maxSuggestions = 3;

}  // namespace

void CreateTicketViewModel::started()
{
    prefill(m_initialCategory, m_initialTitle, m_initialDescription);
}

void CreateTicketViewModel::prefill(const QString &category, const QString &title, const QString &description)
{
    // An empty category leaves the form's own choice in place.
    if (!category.isEmpty())
        setCategory(category);
    // Set directly and not through editTitle, so a prefilled title starts no FAQ search until it
    // is edited.
    m_title = title.left(maxTitleLength);
    m_description = description.left(maxDescriptionLength);
    emit changed();
}

QVariantList CreateTicketViewModel::categories() const
{
    QVariantList list;
    for (const TicketCategory category : categoryOrder) {
        list.append(QVariantMap{{QStringLiteral("name"), ticketEnumName(category)},
                                {QStringLiteral("label"), text(ticketCategoryTextKey(category))}});
    }
    return list;
}

void CreateTicketViewModel::setCategory(const QString &name)
{
    // The name is wrapped as JSON to use the parser that reads ticket enums elsewhere. An unknown
    // name gives no value and keeps the current category.
    const Json value = jsonString(name);
    m_category = ticketEnumFromJson<TicketCategory>(&value).value_or(m_category);
    emit changed();
}

void CreateTicketViewModel::editTitle(const QString &title)
{
    m_title = title.left(maxTitleLength);
    // Set before the watch and the search, since showSuggestions reads it. The text is lowered
    // here and the FAQ text there, so case does not matter.
    m_faqQuery = m_title.trimmed().toLower();
    // Two characters are the least that search: "v" stops the watch and clears the list, "vp"
    // starts it.
    watchFaq(m_faqQuery.size() >= 2);
    if (m_faqWatch)
        showSuggestions(container().read(faqProvider));
    else
        m_suggestions.clear();
    emit changed();
}

void CreateTicketViewModel::setDescription(const QString &description)
{
    m_description = description.left(maxDescriptionLength);
    emit changed();
}

void CreateTicketViewModel::setIncludeDiagnostics(bool include)
{
    m_includeDiagnostics = include;
    emit changed();
}

void CreateTicketViewModel::watchFaq(bool watch)
{
    if (!watch) {
        m_faqWatch.reset();
        return;
    }
    // Kept across edits, so typing on does not subscribe again. The listener covers an FAQ that
    // arrives after the title was typed.
    if (!m_faqWatch) {
        m_faqWatch = container().listen(faqProvider, [this](const auto &, const AsyncValue<QList<FaqCategory>> &next) {
            showSuggestions(next);
            emit changed();
        });
    }
}

void CreateTicketViewModel::showSuggestions(const AsyncValue<QList<FaqCategory>> &faq)
{
    m_suggestions.clear();
    // While the FAQ loads the list stays empty; the watch calls again when it is there.
    if (m_faqQuery.size() < 2 || !faq.hasValue())
        return;
    const QString language = languageCode();
    for (const FaqCategory &category : faq.value()) {
        for (const FaqItem &item : category.items) {
            const QString title = item.title(language);
            const QString content = item.content(language);
            // The whole query has to appear as one piece in the title and content; its words are
            // not looked up one by one.
            if (!(title + u' ' + content).toLower().contains(m_faqQuery))
                continue;
            m_suggestions.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("content"), content}});
            // Leaves both loops at once, so the first matches in FAQ order win and no ranking
            // takes place.
            if (m_suggestions.size() == maxSuggestions)
                return;
        }
    }
}

std::optional<User> CreateTicketViewModel::currentUser() const
{
    return container().read(authProvider).user();
}

QStringList CreateTicketViewModel::deviceChips() const
{
    // A read before the start gets an empty list and asks no provider.
    if (!isStarted())
        return {};
    const std::optional<User> user = currentUser();
    const TicketConnectionContext connection = container().read(ticketDeviceContextProvider)->current();
    // Shows the user some of what the ticket will carry. Without an account the role reads "FREE",
    // matching the "free" that buildRequest sends.
    QStringList chips{QStringLiteral("App v") + BuildConfig::current().versionName,
                      user ? user->role.toUpper() : QStringLiteral("FREE"), connection.connectionStatus};
    if (connection.selectedServer)
        chips.append(*connection.selectedServer);
    return chips;
}

// Works only from its arguments and the build's constants, not from the form's state. Text is
// trimmed here, so the length limit was applied to the untrimmed input.
CreateTicketRequest CreateTicketViewModel::buildRequest(const QString &title, TicketCategory category,
                                                        const QString &description, const DeviceDescription &device,
                                                        const std::optional<User> &user,
                                                        const TicketConnectionContext &connection)
{
    const BuildConfig &build = BuildConfig::current();
    CreateTicketRequest request;
    request.title = title.trimmed();
    request.category = category;
    request.description = description.trimmed();
    request.platform = build.platform;
    request.osVersion = device.osVersion;
    request.deviceModel = device.model;
    request.deviceAbi = build.deviceAbi;
    request.appVersionCode = build.versionCode;
    request.appVersionName = build.versionName;
    request.userRole = user ? user->role : QStringLiteral("free");
    // Left unset for guests and for accounts without an expiry date.
    if (user && user->vipExpiresAt)
        request.vipExpiresAt = user->vipExpiresAt->toIsoString();
    request.selectedServer = connection.selectedServer;
    request.connectionStatus = connection.connectionStatus;
    return request;
}

void CreateTicketViewModel::submit()
{
    spawnDetached(submitted());
}

QCoro::Task<void> CreateTicketViewModel::submitted()
{
    if (m_busy)
        co_return;
    // Both fields are checked before returning, so both errors can show together. A field that is
    // now filled has its old error cleared.
    m_titleError = m_title.trimmed().isEmpty() ? text("ticketCreateTitleRequired") : QString();
    m_descriptionError = m_description.trimmed().isEmpty() ? text("ticketCreateDescriptionRequired") : QString();
    if (!m_titleError.isEmpty() || !m_descriptionError.isEmpty()) {
        emit changed();
        co_return;
    }
    m_busy = true;
    emit changed();

    // The hosts are kept in a local so that the steps after each wait can ask isMounted() without
    // going through this object, which may be gone by then.
    const TicketScreenHosts hosts = screenHosts();
    // Copied before the first wait, so a switch flipped while the ticket is sent does not change
    // this submit.
    const bool attachBundle = m_includeDiagnostics;
    // C++ allows no co_await inside a catch handler, so both outcomes are noted here and handled
    // after the try block.
    std::optional<std::pair<QString, qint64>> activeTicket;
    std::exception_ptr failure;
    try {
        const std::optional<User> user = currentUser();
        const CreateTicketRequest request =
            buildRequest(m_title, m_category, m_description, hosts.container->read(ticketDeviceInfoProvider)->describe(),
                         user, hosts.container->read(ticketDeviceContextProvider)->current());
        // All three services are fetched before the first wait and held as shared pointers, so the
        // later steps do not depend on the screen.
        const std::shared_ptr<TicketService> tickets = hosts.container->read(ticketServiceProvider);
        const std::shared_ptr<TicketDiagnostics> diagnostics = hosts.container->read(ticketDiagnosticsProvider);
        const std::shared_ptr<AuthService> auth = hosts.container->read(authServiceProvider);
        const Ticket created = co_await tickets->createTicket(request);
        // Runs even if the screen has closed meanwhile, since the ticket exists by now. Its errors
        // stay inside, so they cannot make a created ticket look failed.
        if (attachBundle)
            co_await attachDiagnosticBundle(diagnostics, auth, created.id, user);
        // Replaces the form, so going back from the ticket does not return to it.
        if (hosts.isMounted())
            hosts.navigator->replace(ticketDetailRoute(created.id));
    } catch (const ActiveTicketException &active) {
        activeTicket.emplace(active.ticketId(), active.ticketNumber());
    } catch (...) {
        failure = std::current_exception();
    }
    if (activeTicket && hosts.isMounted()) {
        const std::optional<bool> view = co_await showActiveTicketDialog(hosts, activeTicket->second);
        // Only a clear yes opens the ticket. A dialog closed without an answer gives an empty
        // optional, which does not equal true. The screen is checked again because the dialog was
        // another wait.
        if (view == true && hosts.isMounted())
            hosts.navigator->replace(ticketDetailRoute(activeTicket->first));
    }
    if (failure && hosts.isMounted())
        showDangerSnack(*hosts.snacks, QStringLiteral("Error: ") + exceptionText(failure));
    // The members may be touched only while the screen is there. This comes after the dialog, so
    // the form stays busy while the dialog is open.
    if (hosts.isMounted()) {
        m_busy = false;
        emit changed();
    }
}

// The parameters are taken by value because the coroutine keeps them across its waits, where a
// reference could outlive what it points to.
QCoro::Task<void> CreateTicketViewModel::attachDiagnosticBundle(std::shared_ptr<TicketDiagnostics> diagnostics,
                                                                std::shared_ptr<AuthService> auth, QString ticketId,
                                                                std::optional<User> user)
{
    try {
        const QString bundle = co_await diagnostics->buildUserBundle(std::move(user));
        const QString token = co_await auth->getAccessToken();
        co_await diagnostics->uploadTicketBundle(ticketId, bundle, token);
        // Reached only when the upload did not throw.
        QFile::remove(bundle);
    } catch (...) {
        // The ticket is there; a bundle that did not make it stays behind and is not reported.
    }
}

void CreateTicketViewModel::back()
{
    navigator().pop();
}

}  // namespace marvu
