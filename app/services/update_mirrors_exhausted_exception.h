#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace marvu {

// Every mirror of the offer failed; one note per failed attempt, in order.
class UpdateMirrorsExhaustedException : public std::runtime_error {
public:
    explicit UpdateMirrorsExhaustedException(QStringList notes)
        : std::runtime_error(QStringLiteral("No mirror succeeded after %1 attempts: %2")
                                 .arg(notes.size())
                                 .arg(notes.join(QStringLiteral(" | ")))
                                 .toStdString()),
          m_notes(std::move(notes))
    {
    }

    const QStringList &notes() const { return m_notes; }

private:
    QStringList m_notes;
};

}  // namespace marvu
