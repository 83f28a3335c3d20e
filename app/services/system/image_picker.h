#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace marvu {

// Lets the user choose image files; answers their paths in the order chosen, none when cancelled.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual QCoro::Task<QStringList> pickImages() = 0;
};

}  // namespace marvu
