#pragma once

#include <stdexcept>

namespace marvu {

// The offer's signature did not verify, so its package is not downloaded.
class UpdateSignatureException : public std::runtime_error {
public:
    UpdateSignatureException() : std::runtime_error("UpdateSignatureException: manifest signature did not verify") {}
};

}  // namespace marvu
