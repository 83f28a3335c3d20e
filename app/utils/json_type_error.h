#pragma once

#include <stdexcept>
#include <string>

namespace marvu {

// A JSON value is missing or has another type than its reader expects. The message names the member,
// for example "user.credits: expected an integer, got a string".
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace marvu
