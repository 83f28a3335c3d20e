#pragma once

#include <stdexcept>
#include <string>

namespace marvu {

// A text is not what it must be: not JSON at all, a string that is not UTF-8, or a member whose text
// cannot be read (a time that is not ISO-8601). The message names what was being read.
class JsonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace marvu
