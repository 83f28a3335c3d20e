/*
 * Keeps the focused item visible by scrolling the flickables around it. When the item enters a
 * window, itemChange hands that window to follow, which listens for focus changes there. Each
 * change runs bringIntoView, which climbs the parents of the focused item and has scrollToShow
 * compute and set a new position per axis.
 */
#include "views/focus_in_view.h"

#include <QQuickWindow>

#include <algorithm>

namespace marvu {
namespace {

// Room left round the item, so that its focus ring shows too.
constexpr qreal ringRoom = 8;

// The scroll position along one axis that shows [start, end) of the viewport's coordinates whole,
// or as much of its start as fits, moved by the least and kept within the content.
qreal positionShowing(qreal position, qreal start, qreal end, qreal viewportLength, qreal lowest, qreal highest)
{
    qreal wanted = position;
    // An item too long for the viewport is aligned by its start. Otherwise the nearer edge
    // decides: at position 100 in a viewport of 400, an item from 380 to 420 passes 392, so the
    // position becomes 128 and the item ends at 392.
    if (end - start + 2 * ringRoom > viewportLength || start < ringRoom)
        wanted = position + start - ringRoom;
    else if (end > viewportLength - ringRoom)
        wanted = position + end - viewportLength + ringRoom;
    // Content shorter than the viewport can put highest below lowest, a range std::clamp does not
    // accept, so the position stays.
    return highest < lowest ? position : std::clamp(wanted, lowest, highest);
}

void scrollToShow(QQuickItem *flickable, const QRectF &shown)
{
    const auto number = [flickable](const char *name) { return flickable->property(name).toReal(); };
    const qreal lowestY = number("originY") - number("topMargin");
    const qreal highestY = number("originY") + number("contentHeight") + number("bottomMargin") - flickable->height();
    const qreal lowestX = number("originX") - number("leftMargin");
    const qreal highestX = number("originX") + number("contentWidth") + number("rightMargin") - flickable->width();
    const qreal y = number("contentY");
    const qreal x = number("contentX");
    const qreal newY = positionShowing(y, shown.top(), shown.bottom(), flickable->height(), lowestY, highestY);
    const qreal newX = positionShowing(x, shown.left(), shown.right(), flickable->width(), lowestX, highestX);
    if (newY != y)
        flickable->setProperty("contentY", newY);
    if (newX != x)
        flickable->setProperty("contentX", newX);
}

}  // namespace

FocusInView::FocusInView(QQuickItem *parent) : QQuickItem(parent)
{
}

void FocusInView::bringIntoView(QQuickItem *item)
{
    if (!item)
        return;
    for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        // The rectangle is mapped anew for each ancestor, because scrolling an inner flickable has
        // already moved the item within the outer ones.
        if (ancestor->inherits("QQuickFlickable"))
            scrollToShow(ancestor, item->mapRectToItem(ancestor, item->boundingRect()));
    }
}

void FocusInView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        follow(value.window);
}

void FocusInView::follow(QQuickWindow *window)
{
    // Drops the previous window's connection first, so one window at most is followed; a null
    // window, on leaving the scene, just ends the watch.
    disconnect(m_focusWatch);
    if (window)
        m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                               [window] { bringIntoView(window->activeFocusItem()); });
}

}  // namespace marvu
