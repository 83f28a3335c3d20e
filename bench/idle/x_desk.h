#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include <optional>

typedef struct _XDisplay Display;

namespace marvu::bench {

// What a desktop does to a program's window, done from outside on a bare X server (no window manager):
// a click, another window on top that takes the keyboard, and minimising as a window manager
// iconifies (the window unmapped, its WM_STATE iconic and _NET_WM_STATE hidden, which is how the
// program learns it is minimised). Coordinates are the screen's.
class XDesk {
public:
    XDesk();
    ~XDesk();
    XDesk(const XDesk &) = delete;
    XDesk &operator=(const XDesk &) = delete;

    // The top-level window at that point, if any.
    std::optional<unsigned long> windowAt(QPoint at) const;
    // Gives that window the keyboard, as a window manager does for the window in front: with no
    // window manager on the display, nobody else makes a window the active one.
    void focus(unsigned long window);
    bool hasFocus(unsigned long window) const;
    // What the screen shows in `area`, pixel by pixel, for telling two pictures apart.
    QByteArray pixels(const QRect &area) const;
    void click(QPoint at);
    // A plain window of our own over `area`, holding the keyboard; uncover() takes it away.
    void cover(const QRect &area);
    void uncover();
    void minimise(unsigned long window);
    void restore(unsigned long window);

private:
    void sync();
    // The window manager's marks of an iconified window (ICCCM WM_STATE, EWMH _NET_WM_STATE_HIDDEN).
    void markIconic(unsigned long window, bool iconic);

    Display *m_display;
    unsigned long m_cover = 0;
};

}  // namespace marvu::bench
