/*
 * Drives one ticket's conversation: a watch on the ticket's provider delivers states to show(),
 * which rebuilds the message rows and emits changed(), while the user's actions go out through the
 * notifier of that same provider. Actions that have to wait run as detached coroutines, which copy
 * the screen's hosts before their first wait and ask isMounted() before touching the screen again,
 * since it may be gone by then. sent() and diagnosticSendDone() share m_sending as their lock. The
 * ticket id has to be set before the start, because the watch, the notifier and the on-screen
 * marker all use it.
 */
#include "screens/tickets/ticket_detail_view_model.h"

#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/support_context_providers.h"
#include "providers/ticket_providers.h"
#include "providers/timing_providers.h"
#include "screens/tickets/ticket_message_rows.h"
#include "screens/tickets/ticket_status_text.h"
#include "screens/tickets/ticket_time_format.h"
#include "services/auth_service.h"
#include "services/logger_service.h"
#include "services/notification_service.h"
#include "services/system/file_dialog_support.h"
#include "services/system/image_picker.h"
#include "services/ticket_service.h"
#include "utils/clock.h"
#include "utils/exception_text.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"

#include <QFile>
#include <QUrl>

namespace marvu {

TicketDetailViewModel::~TicketDetailViewModel()
{
    // The marker is shared by the whole application, so it is reset only while it still names this
    // ticket. If a screen for ticket B started after this one for ticket A, the marker holds B and
    // destroying A leaves it alone.
    std::optional<QString> &onScreen = NotificationService::instance().activeTicketId;
    if (!m_ticketId.isEmpty() && onScreen == m_ticketId)
        onScreen.reset();
}

void TicketDetailViewModel::setTicketId(const QString &ticketId)
{
    // After the start the watch is bound to the id, so a later change would leave show() fed by
    // one ticket while notifier() acts on another.
    if (isStarted() || ticketId == m_ticketId)
        return;
    m_ticketId = ticketId;
    emit changed();
}

void TicketDetailViewModel::started()
{
    NotificationService::instance().activeTicketId = m_ticketId;
    // fireImmediately hands the current state to show() without waiting for the next change, so a
    // ticket that is already loaded appears at once.
    m_watch = container().listen(
        ticketDetailProvider(m_ticketId), [this](const auto &, const TicketDetailState &next) { show(next); },
        ListenStart::fireImmediately);
    const std::shared_ptr<AppLifecycle> lifecycle = container().read(appLifecycleProvider);
    // Passing this as the context object lets Qt drop the connection when the view model is
    // destroyed.
    connect(lifecycle.get(), &AppLifecycle::stateChanged, this, &TicketDetailViewModel::lifecycleChanged);
    spawnDetached(opened());
}

void TicketDetailViewModel::lifecycleChanged(AppLifecycleState state)
{
    // States other than paused and resumed leave the polling as it is.
    if (state == AppLifecycleState::paused)
        notifier().pausePolling();
    else if (state == AppLifecycleState::resumed)
        notifier().resumePolling();
}

QCoro::Task<void> TicketDetailViewModel::opened()
{
    const TicketScreenHosts hosts = screenHosts();
    // The id and the service are held by the coroutine itself, so the ticket is still marked read
    // and its notifications cancelled when the screen closes during the waits.
    const QString ticketId = m_ticketId;
    const std::shared_ptr<TicketService> tickets = hosts.container->read(ticketServiceProvider);
    // After the first frame, as the screen has been shown.
    co_await awaitMicrotask();
    co_await tickets->markRead(ticketId);
    // Reached only when markRead() did not throw; after a failure the notifications stay.
    NotificationService::instance().cancelForTicket(ticketId);
    if (hosts.isMounted())
        spawnDetached(hosts.container->notifier(authProvider).refreshMe());
}

void TicketDetailViewModel::setImagePickerObject(QObject *picker)
{
    m_pickerObject = picker;
    // An object that is not an ImagePicker gives null here, and imagesPicked() then returns
    // without doing anything.
    m_picker = dynamic_cast<ImagePicker *>(picker);
    emit changed();
}

TicketDetailNotifier &TicketDetailViewModel::notifier() const
{
    // The same key as in started(), so this is the notifier of the ticket that m_watch listens to.
    return container().notifier(ticketDetailProvider(m_ticketId));
}

void TicketDetailViewModel::show(const TicketDetailState &state)
{
    m_state = state;
    m_rows.clear();
    if (m_state.ticket) {
        for (const TicketMessageRow &row : ticketMessageRows(*m_state.ticket, Clock::current().now(), localizations()))
            m_rows.append(row.toVariant());
    }
    // Emitted before the scroll request below, so that bindings have the new rows when the view is
    // asked to move to the end.
    emit changed();
    const qsizetype count = m_state.ticket ? m_state.ticket->messages.size() : 0;
    // The count is compared with the highest seen so far. A first load of 12 messages scrolls, a
    // later state with the same 12 does not, and a 13th scrolls again. A state without a ticket
    // counts as 0 and leaves the mark at 12, so getting the same 12 back does not move the view.
    if (count > m_lastMessageCount) {
        m_lastMessageCount = count;
        emit scrollToBottomRequested();
    }
}

QString TicketDetailViewModel::title() const
{
    return m_state.ticket ? QStringLiteral("#%1").arg(m_state.ticket->ticketNumber) : QStringLiteral("Ticket");
}

QString TicketDetailViewModel::statusText() const
{
    return m_state.ticket ? text(ticketStatusTextKey(m_state.ticket->status)) : QString();
}

QString TicketDetailViewModel::statusTone() const
{
    return m_state.ticket ? QString::fromLatin1(ticketStatusTone(m_state.ticket->status)) : QString();
}

bool TicketDetailViewModel::isClosed() const
{
    return m_state.ticket && m_state.ticket->status == TicketStatus::CLOSED;
}

QString TicketDetailViewModel::closedText() const
{
    if (!isClosed())
        return {};
    // Any value other than USER reads as closed by support.
    return text(m_state.ticket->closedBy == ClosedBy::USER ? "ticketDetailClosedByUser"
                                                                    : "ticketDetailClosedBySupport");
}

QVariantMap TicketDetailViewModel::descriptionCard() const
{
    if (!m_state.ticket)
        return {};
    const Ticket &ticket = *m_state.ticket;
    return {{QStringLiteral("title"), ticket.title},
            {QStringLiteral("category"), text(ticketCategoryTextKey(ticket.category))},
            {QStringLiteral("description"), ticket.description},
            {QStringLiteral("time"), ticketDateTime(ticket.createdAt)}};
}

bool TicketDetailViewModel::showDiagnosticBanner() const
{
    // m_diagnosticSent hides the banner as soon as the bundle has gone out, even while the ticket
    // still carries the request time.
    return m_state.ticket && !isClosed() && m_state.ticket->diagnosticRequestedAt && !m_diagnosticSent;
}

QString TicketDetailViewModel::replyText() const
{
    if (!m_replyTo)
        return {};
    // A message without text, such as a lone picture, is quoted by a picture sign so that the
    // quote is not blank.
    return m_replyTo->content.isEmpty() ? QStringLiteral("🖼") : m_replyTo->content;
}

QStringList TicketDetailViewModel::pendingImageUrls() const
{
    QStringList urls;
    for (const QString &path : m_pendingImages)
        urls.append(QUrl::fromLocalFile(path).toString());
    return urls;
}

void TicketDetailViewModel::setMessageText(const QString &text)
{
    if (text == m_messageText)
        return;
    m_messageText = text;
    emit changed();
}

void TicketDetailViewModel::setSending(bool sending)
{
    m_sending = sending;
    emit changed();
}

// The pointer leads into m_state and is valid only until the next show() replaces it, so copy the
// message before keeping it or waiting.
const TicketMessage *TicketDetailViewModel::findMessage(const QString &messageId) const
{
    if (!m_state.ticket)
        return nullptr;
    for (const TicketMessage &message : m_state.ticket->messages) {
        if (message.id == messageId)
            return &message;
    }
    return nullptr;
}

void TicketDetailViewModel::send()
{
    spawnDetached(sent());
}

QCoro::Task<void> TicketDetailViewModel::sent()
{
    const QString text = m_messageText.trimmed();
    // Text of blanks alone counts as empty after the trim, so it is sent only along with images.
    // Nothing waits between this check and setSending(true), so a second call already finds the
    // flag set.
    if (m_sending || (text.isEmpty() && m_pendingImages.isEmpty()))
        co_return;
    setSending(true);
    const TicketScreenHosts hosts = screenHosts();
    TicketDetailNotifier &ticket = notifier();
    // The images and the reply id are copied before the wait, because the user can remove an image
    // or change the quote while the send runs.
    const QStringList images = m_pendingImages;
    const std::optional<QString> replyToId = m_replyTo ? std::optional(m_replyTo->id) : std::nullopt;
    std::exception_ptr failure;
    try {
        if (!images.isEmpty())
            co_await ticket.sendImages(text, images);
        else
            co_await ticket.sendMessage(text, replyToId);
    } catch (...) {
        // The exception is kept rather than handled here, so that success and failure both pass
        // the isMounted() check before any member is used.
        failure = std::current_exception();
    }
    if (!hosts.isMounted())
        co_return;
    // After a failure the text, images and quote stay in the composer, ready for another try.
    if (failure) {
        showDangerSnack(*hosts.snacks, hosts.text("ticketDetailSendFailed") + exceptionText(failure));
    } else {
        if (!images.isEmpty())
            m_pendingImages.clear();
        m_messageText.clear();
        m_replyTo.reset();
        emit scrollToBottomRequested();
    }
    // Its changed() also announces the cleared text, images and quote, which have no signal of
    // their own above.
    setSending(false);
}

void TicketDetailViewModel::pickImages()
{
    spawnDetached(imagesPicked());
}

QCoro::Task<void> TicketDetailViewModel::imagesPicked()
{
    if (m_sending || !m_picker)
        co_return;
    const AliveToken mounted = aliveToken();
    const TicketScreenHosts hosts = screenHosts();
    QStringList chosen;
    try {
        chosen = co_await m_picker->pickImages();
    } catch (const FileDialogUnavailable &error) {
        LoggerService::instance().w(QStringLiteral("tickets"), QString::fromUtf8(error.what()));
        if (mounted)
            showDangerSnack(*hosts.snacks, hosts.text("fileDialogUnavailable"));
        co_return;
    }
    // An empty choice keeps the images that were already pending.
    if (!mounted || chosen.isEmpty())
        co_return;
    // A new choice replaces the pending images instead of adding to them, and only the first
    // maxPendingImages are kept: of five chosen files, the first three.
    m_pendingImages = chosen.mid(0, maxPendingImages);
    emit changed();
}

void TicketDetailViewModel::removePendingImage(int index)
{
    if (index < 0 || index >= m_pendingImages.size())
        return;
    m_pendingImages.removeAt(index);
    emit changed();
}

void TicketDetailViewModel::sendDiagnostic()
{
    spawnDetached(diagnosticSendDone());
}

QCoro::Task<void> TicketDetailViewModel::diagnosticSendDone()
{
    // A bundle goes out once per screen; a failure leaves m_diagnosticSent false, so the user can
    // try again.
    if (m_sending || m_diagnosticSent)
        co_return;
    const TicketScreenHosts hosts = screenHosts();
    const std::optional<User> user = hosts.container->read(authProvider).user();
    setSending(true);
    std::exception_ptr failure;
    try {
        const std::shared_ptr<TicketDiagnostics> diagnostics = hosts.container->read(ticketDiagnosticsProvider);
        const std::shared_ptr<AuthService> auth = hosts.container->read(authServiceProvider);
        const QString bundle = co_await diagnostics->buildUserBundle(user);
        const QString token = co_await auth->getAccessToken();
        // The ticket's notifier lives as long as this screen watches it.
        if (!hosts.isMounted())
            co_return;
        co_await notifier().sendDiagnostic(bundle, token);
        QFile::remove(bundle);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!hosts.isMounted())
        co_return;
    if (failure) {
        showDangerSnack(*hosts.snacks, hosts.text("ticketDetailDiagnosticFailed") + exceptionText(failure));
    } else {
        // Set before setSending(false), whose changed() then takes the banner away.
        m_diagnosticSent = true;
        emit scrollToBottomRequested();
    }
    setSending(false);
}

void TicketDetailViewModel::reply(const QString &messageId)
{
    const TicketMessage *message = findMessage(messageId);
    if (!message || message->isRecalled())
        return;
    // A copy, so the quote outlives the message list it came from, which the next state replaces.
    m_replyTo = *message;
    emit changed();
}

void TicketDetailViewModel::clearReply()
{
    m_replyTo.reset();
    emit changed();
}

void TicketDetailViewModel::recall(const QString &messageId)
{
    spawnDetached(recalled(messageId));
}

// The id is taken by value because the coroutine can outlive the string its caller passed by
// reference.
QCoro::Task<void> TicketDetailViewModel::recalled(QString messageId)
{
    const TicketScreenHosts hosts = screenHosts();
    bool accepted = false;
    std::exception_ptr failure;
    try {
        // There are two ways to fail: false means the recall was refused and gets a plain notice,
        // an exception gets the error notice with its text.
        accepted = co_await notifier().recallMessage(messageId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!hosts.isMounted())
        co_return;
    if (failure)
        showDangerSnack(*hosts.snacks, hosts.text("ticketDetailRecallFailed") + exceptionText(failure));
    else if (!accepted)
        hosts.snacks->show(SnackMessage::plain(hosts.text("ticketDetailRecallRefused")));
}

void TicketDetailViewModel::confirmClose()
{
    spawnDetached(closeConfirmed());
}

QCoro::Task<void> TicketDetailViewModel::closeConfirmed()
{
    const TicketScreenHosts hosts = screenHosts();
    ConfirmRequest question;
    question.title = hosts.text("ticketDetailCloseTooltip");
    question.message = hosts.text("ticketDetailCloseDialogText");
    question.confirmLabel = hosts.text("ticketDetailCloseTooltip");
    question.cancelLabel = hosts.text("ticketDetailCloseDialogCancel");
    question.destructive = true;
    const bool close = co_await confirm(*hosts.dialogs, question);
    if (!close || !hosts.isMounted())
        co_return;
    TicketListNotifier &list = hosts.container->notifier(ticketListProvider);
    std::exception_ptr failure;
    try {
        co_await notifier().closeTicket();
        // Skipped when closeTicket() throws, so the ticket list is fetched again only after a
        // close that went through.
        spawnDetached(list.fetch());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && hosts.isMounted())
        showDangerSnack(*hosts.snacks, QStringLiteral("Failed to close: ") + exceptionText(failure));
}

void TicketDetailViewModel::back()
{
    navigator().pop();
}


}  // namespace marvu
