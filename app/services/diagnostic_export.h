#pragma once

#include "models/user.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace marvu {

// The diagnostic file a user exports to send to support by other means.
class DiagnosticExport {
public:
    virtual ~DiagnosticExport() = default;
    // Writes the bundle for the trigger "user_export" and answers its file path; throws when it
    // cannot be written.
    virtual QCoro::Task<QString> buildExportBundle(std::optional<User> user) = 0;
};

}  // namespace marvu
