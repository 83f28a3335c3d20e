#pragma once

namespace marvu {

// Orders the connection requests: each request begins a new generation, and a request whose token
// is no longer the generation was superseded and only unwinds what it owns.
class ConnectChain {
public:
    int begin() { return ++m_generation; }
    int generation() const { return m_generation; }
    bool isCurrent(int token) const { return token != 0 && token == m_generation; }

private:
    int m_generation = 0;
};

}  // namespace marvu
