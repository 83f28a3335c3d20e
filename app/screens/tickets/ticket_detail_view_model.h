#pragma once

#include "models/ticket_message.h"
#include "providers/ticket_detail_state.h"
#include "services/app_lifecycle.h"
#include "screens/tickets/ticket_screen_hosts.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace marvu {

class ImagePicker;
class TicketDetailNotifier;

// The conversation of one ticket: header, description, bubbles, the composer with its quote and
// pending images, the diagnostic request, the close. One send at a time: a send (text, images or a
// diagnostic bundle) started while another runs is ignored, so Enter pressed twice sends once.
class TicketDetailViewModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasTicket READ hasTicket NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY changed)
    Q_PROPERTY(QString closedText READ closedText NOTIFY changed)
    Q_PROPERTY(QVariantMap descriptionCard READ descriptionCard NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)
    Q_PROPERTY(bool showDiagnosticBanner READ showDiagnosticBanner NOTIFY changed)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
    Q_PROPERTY(QString replyText READ replyText NOTIFY changed)
    Q_PROPERTY(QStringList pendingImages READ pendingImages NOTIFY changed)
    Q_PROPERTY(QStringList pendingImageUrls READ pendingImageUrls NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool diagnosticSent READ diagnosticSent NOTIFY changed)
    Q_PROPERTY(QObject *imagePicker READ imagePickerObject WRITE setImagePickerObject NOTIFY changed)

public:
    static constexpr qsizetype maxPendingImages = 3;

    using ScreenViewModel::ScreenViewModel;
    ~TicketDetailViewModel() override;

    // The ticket shown, set before the start; later changes are ignored.
    void setTicketId(const QString &ticketId);
    QCoro::Task<void> opened();

    void setImagePicker(ImagePicker *picker) { m_picker = picker; }
    QObject *imagePickerObject() const { return m_pickerObject; }
    void setImagePickerObject(QObject *picker);

    QString ticketId() const { return m_ticketId; }
    QString title() const;
    bool isLoading() const { return m_state.isLoading; }
    QString error() const { return m_state.error.value_or(QString()); }
    bool hasTicket() const { return m_state.ticket.has_value(); }
    QString statusText() const;
    QString statusTone() const;
    bool isClosed() const;
    QString closedText() const;
    QVariantMap descriptionCard() const;
    QVariantList messages() const { return m_rows; }
    bool showDiagnosticBanner() const;
    bool hasReply() const { return m_replyTo.has_value(); }
    QString replyText() const;
    QStringList pendingImages() const { return m_pendingImages; }
    QStringList pendingImageUrls() const;
    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text);
    bool sending() const { return m_sending; }
    bool diagnosticSent() const { return m_diagnosticSent; }

    Q_INVOKABLE void send();
    QCoro::Task<void> sent();
    Q_INVOKABLE void pickImages();
    QCoro::Task<void> imagesPicked();
    Q_INVOKABLE void removePendingImage(int index);
    Q_INVOKABLE void sendDiagnostic();
    QCoro::Task<void> diagnosticSendDone();
    Q_INVOKABLE void reply(const QString &messageId);
    Q_INVOKABLE void clearReply();
    Q_INVOKABLE void recall(const QString &messageId);
    QCoro::Task<void> recalled(QString messageId);
    Q_INVOKABLE void confirmClose();
    QCoro::Task<void> closeConfirmed();
    Q_INVOKABLE void back();

signals:
    void changed();
    // The newest message should come into view.
    void scrollToBottomRequested();

protected:
    // Watches the ticket (which loads it and polls while support works on it), names it as the ticket
    // on screen, then reports it read, forgets its notifications and reads the user again.
    void started() override;

private:
    TicketScreenHosts screenHosts() const { return {&container(), &navigator(), &dialogs(), &snackbar(), aliveToken()}; }
    void show(const TicketDetailState &state);
    // Polling pauses while the application is paused and resumes with it.
    void lifecycleChanged(AppLifecycleState state);
    TicketDetailNotifier &notifier() const;
    const TicketMessage *findMessage(const QString &messageId) const;
    void setSending(bool sending);

    QString m_ticketId;
    std::optional<ProviderSubscription> m_watch;
    TicketDetailState m_state;
    QVariantList m_rows;
    qsizetype m_lastMessageCount = 0;
    QString m_messageText;
    bool m_sending = false;
    bool m_diagnosticSent = false;
    QStringList m_pendingImages;
    std::optional<TicketMessage> m_replyTo;
    ImagePicker *m_picker = nullptr;
    QPointer<QObject> m_pickerObject;
};

}  // namespace marvu
