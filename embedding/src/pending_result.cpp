/*
 * Holds the delivery function of a method call until it is answered. The public answers all go
 * through answer(), which empties m_delivery as it uses it, so an empty one means answered or
 * moved from. A holder destroyed while pending delivers released() instead.
 */
#include "embedding/pending_result.h"

namespace marvu {

PendingResult::PendingResult(Delivery delivery) : m_delivery(std::move(delivery)) {}

PendingResult::~PendingResult()
{
    if (m_delivery)
        m_delivery(MethodResponse::released());
}

PendingResult::PendingResult(PendingResult &&other) noexcept : m_delivery(std::exchange(other.m_delivery, {})) {}

PendingResult &PendingResult::operator=(PendingResult &&other) noexcept
{
    if (this != &other) {
        // The answer being overwritten would otherwise be lost, so its caller hears released()
        // first.
        if (m_delivery)
            m_delivery(MethodResponse::released());
        m_delivery = std::exchange(other.m_delivery, {});
    }
    return *this;
}

void PendingResult::success(ChannelValue value)
{
    answer(MethodResponse::success(std::move(value)));
}

void PendingResult::error(const QString &code, const QString &message)
{
    answer(MethodResponse::error(code, message));
}

void PendingResult::notImplemented()
{
    answer(MethodResponse::notImplemented());
}

bool PendingResult::isPending() const
{
    return static_cast<bool>(m_delivery);
}

void PendingResult::answer(MethodResponse response)
{
    if (!m_delivery) {
        // The value stays out of the log: answers may carry anything.
        qWarning("PendingResult: answered twice; the second answer was dropped");
        return;
    }
    // Emptied before the call, so code run by the delivery already sees isPending() as false.
    std::exchange(m_delivery, {})(std::move(response));
}

}  // namespace marvu
