#include "views/covered_page_focus.h"

#include <QQuickWindow>

#include <algorithm>

namespace marvu {

namespace {

bool takesInput(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled();
}

// The first item under `root` that Tab stops at, in the order Tab walks them.
QQuickItem *firstTabStop(QQuickItem *root)
{
    for (QQuickItem *child : root->childItems()) {
        if (!takesInput(child))
            continue;
        if (child->activeFocusOnTab())
            return child;
        if (QQuickItem *found = firstTabStop(child))
            return found;
    }
    return nullptr;
}

// How the item got the keyboard, so that a control focused from the keyboard shows its ring again.
Qt::FocusReason focusReasonOf(const QQuickItem *item)
{
    const QVariant reason = item->property("focusReason");
    return reason.isValid() ? Qt::FocusReason(reason.toInt()) : Qt::OtherFocusReason;
}

}  // namespace

void CoveredPageFocus::covering(QQuickItem *page)
{
    forgetGonePages();
    if (!page || !page->window())
        return;
    m_kept.removeIf([page](const Kept &kept) { return kept.page == page; });
    QQuickItem *focus = page->window()->activeFocusItem();
    if (!focus || focus == page->window()->contentItem())
        return;
    m_kept.append({page, focus, focusReasonOf(focus)});
}

void CoveredPageFocus::revealed(QQuickItem *page)
{
    forgetGonePages();
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [page](const Kept &entry) { return entry.page == page; });
    if (!page || kept == m_kept.end())
        return;
    const Kept entry = *kept;
    m_kept.erase(kept);
    if (entry.focus && entry.focus->window() == page->window() && takesInput(entry.focus)) {
        entry.focus->forceActiveFocus(entry.reason);
        return;
    }
    if (QQuickItem *first = firstTabStop(page))
        first->forceActiveFocus(entry.reason);
}

void CoveredPageFocus::forgetGonePages()
{
    m_kept.removeIf([](const Kept &kept) { return kept.page.isNull(); });
}

}  // namespace marvu
