#include "views/first_frame_watch.h"

namespace marvu {

FirstFrameWatch::FirstFrameWatch(QObject *parent) : QObject(parent) {}

void FirstFrameWatch::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_frameWatch);
    m_window = window;
    // frameSwapped comes from the render thread; `passed` changes on this one.
    if (window && !m_passed)
        m_frameWatch = connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameWatch::framePassed,
                               Qt::QueuedConnection);
    emit windowChanged();
}

void FirstFrameWatch::framePassed()
{
    // A frame already queued when the first came changes nothing.
    if (m_passed)
        return;
    disconnect(m_frameWatch);
    m_passed = true;
    emit passedChanged();
}

}  // namespace marvu
