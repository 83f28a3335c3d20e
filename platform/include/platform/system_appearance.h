#pragma once

#include <QObject>

#include <memory>

namespace marvu {

// The desktop's light or dark preference. Answers light until the desktop has said otherwise.
class SystemAppearance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;

signals:
    void changed();
};

// The implementation for this operating system.
std::unique_ptr<SystemAppearance> createSystemAppearance();

}  // namespace marvu
