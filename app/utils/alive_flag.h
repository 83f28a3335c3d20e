#pragma once

#include "utils/alive_token.h"

#include <memory>

namespace marvu {

// Owner side of `AliveToken`: a member of the object whose life the tokens report. Its tokens die
// when the flag is destroyed, or earlier through `reset`, which also starts a fresh generation
// (used to drop the results of superseded work while the owner lives on). Not copyable: a copy of
// the owner is a different owner.
class AliveFlag {
public:
    AliveFlag() : m_generation(std::make_shared<const char>()) {}
    AliveFlag(const AliveFlag &) = delete;
    AliveFlag &operator=(const AliveFlag &) = delete;

    AliveToken token() const { return AliveToken(m_generation); }

    // Ends every token handed out so far; tokens taken afterwards are alive again.
    void reset() { m_generation = std::make_shared<const char>(); }

private:
    std::shared_ptr<const char> m_generation;
};

}  // namespace marvu
