#pragma once

#include <stdexcept>
#include <string>

namespace marvu {

// A store operation failed; the message names the operation and the key.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace marvu
