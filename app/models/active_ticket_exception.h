#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// Ticket creation was refused because the user already has an active ticket; callers offer to open it.
class ActiveTicketException : public std::runtime_error {
public:
    ActiveTicketException(QString ticketId, qint64 ticketNumber)
        : std::runtime_error(QStringLiteral("ActiveTicketException: ticket #%1 is still active")
                                 .arg(ticketNumber)
                                 .toStdString()),
          m_ticketId(std::move(ticketId)),
          m_ticketNumber(ticketNumber)
    {
    }

    const QString &ticketId() const { return m_ticketId; }
    qint64 ticketNumber() const { return m_ticketNumber; }

private:
    QString m_ticketId;
    qint64 m_ticketNumber;
};

}  // namespace marvu
