#pragma once

#include "embedding/channel_value.h"
#include "embedding/method_response.h"

#include <QString>

#include <functional>

namespace marvu {

// The handle for answering one method call. It answers at most once: the first answer goes to the
// caller and the handle is empty afterwards. Dropping a handle that was not answered releases the
// call, which the caller hears as MethodResponse::released. Any thread may answer or drop it; the
// caller always hears on the main thread, never inside the handler.
class PendingResult {
public:
    using Delivery = std::function<void(MethodResponse)>;

    PendingResult() = default;
    explicit PendingResult(Delivery delivery);
    ~PendingResult();
    PendingResult(PendingResult &&other) noexcept;
    PendingResult &operator=(PendingResult &&other) noexcept;
    PendingResult(const PendingResult &) = delete;
    PendingResult &operator=(const PendingResult &) = delete;

    void success(ChannelValue value);
    void error(const QString &code, const QString &message);
    void notImplemented();

    // Whether the handle still owes its caller an answer.
    bool isPending() const;

private:
    void answer(MethodResponse response);

    Delivery m_delivery;
};

}  // namespace marvu
