#pragma once

#include "utils/completer.h"

#include <QList>

namespace marvu {

// The navigator's own account of the pages it pushed above the root, so that a wait for a page
// ends when that page leaves the stack however it leaves.
class PageStackRecord {
public:
    ~PageStackRecord()
    {
        while (!m_pages.isEmpty())
            m_pages.takeLast().complete();
    }

    void pushed(Completer<void> left = {}) { m_pages.append(std::move(left)); }
    void popped()
    {
        if (!m_pages.isEmpty())
            m_pages.takeLast().complete();
    }
    void replaced(Completer<void> left = {})
    {
        popped();
        pushed(std::move(left));
    }
    void cleared()
    {
        while (!m_pages.isEmpty())
            popped();
    }

    qsizetype depth() const { return m_pages.size(); }

private:
    QList<Completer<void>> m_pages;
};

}  // namespace marvu
