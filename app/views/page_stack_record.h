#pragma once

#include "utils/completer.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace marvu {

// The navigator's own account of the pages it pushed above the root, so that a wait for a page
// ends when that page leaves the stack however it leaves, and a page can be found by what it holds.
class PageStackRecord {
public:
    ~PageStackRecord()
    {
        while (!m_pages.isEmpty())
            m_pages.takeLast().left.complete();
    }

    void pushed(Completer<void> left = {}) { m_pages.append({std::move(left), {}}); }
    void popped()
    {
        if (!m_pages.isEmpty())
            m_pages.takeLast().left.complete();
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
    // The page last pushed or put in place is this item.
    void shown(QObject *page)
    {
        if (!m_pages.isEmpty())
            m_pages.last().page = page;
    }
    // The position of the page that is `owner` or holds it, -1 for none.
    qsizetype indexHolding(const QObject *owner) const
    {
        for (const QObject *object = owner; object; object = object->parent()) {
            for (qsizetype index = 0; index < m_pages.size(); ++index) {
                if (m_pages.at(index).page == object)
                    return index;
            }
        }
        return -1;
    }
    QObject *pageAt(qsizetype index) const { return m_pages.at(index).page; }
    void removedAt(qsizetype index) { m_pages.takeAt(index).left.complete(); }

    qsizetype depth() const { return m_pages.size(); }

private:
    struct Page {
        Completer<void> left;
        QPointer<QObject> page;
    };

    QList<Page> m_pages;
};

}  // namespace marvu
