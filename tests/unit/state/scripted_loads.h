#pragma once

#include "utils/completer.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace marvu::test {

// Loads that end when the test says so: every `next()` is one pending run, settled through `run(i)`.
class ScriptedLoads {
public:
    QCoro::Task<int> next()
    {
        const Completer<int> pending;
        m_runs.append(pending);
        co_return co_await pending.future();
    }

    const Completer<int> &run(qsizetype index) const { return m_runs.at(index); }
    qsizetype count() const { return m_runs.size(); }

private:
    QList<Completer<int>> m_runs;
};

}  // namespace marvu::test
