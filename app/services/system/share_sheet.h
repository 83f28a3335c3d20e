#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace marvu {

// Thrown when the share sheet could not offer or deliver the file.
class ShareFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Offers one file to the user to put elsewhere. The task ends when the sheet is closed, whether
// the file went somewhere or the user cancelled; it throws ShareFailed when delivering failed.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // `text` accompanies the file where the sheet can carry one (empty: none).
    virtual QCoro::Task<void> shareFile(QString path, QString text) = 0;
};

}  // namespace marvu
