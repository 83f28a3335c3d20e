#include "x_desk.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace marvu::bench {

XDesk::XDesk() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        throw std::runtime_error("no X display (run under xvfb-run)");
}

XDesk::~XDesk()
{
    uncover();
    XCloseDisplay(m_display);
}

void XDesk::sync()
{
    XSync(m_display, False);
}

std::optional<unsigned long> XDesk::windowAt(QPoint at) const
{
    const Window root = DefaultRootWindow(m_display);
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_display, root, root, at.x(), at.y(), &x, &y, &child) || child == 0)
        return std::nullopt;
    return child;
}

void XDesk::focus(unsigned long window)
{
    XRaiseWindow(m_display, window);
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    sync();
}

bool XDesk::hasFocus(unsigned long window) const
{
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focused, &revert);
    return focused == window;
}

QByteArray XDesk::pixels(const QRect &area) const
{
    XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    const QByteArray bytes(image->data, qsizetype(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

void XDesk::click(QPoint at)
{
    const std::optional<unsigned long> target = windowAt(at);
    if (!target)
        throw std::runtime_error("no window to click");
    const Window root = DefaultRootWindow(m_display);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, root, *target, at.x(), at.y(), &x, &y, &child);
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = m_display;
    event.xbutton.window = *target;
    event.xbutton.root = root;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = at.x();
    event.xbutton.y_root = at.y();
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    // With no event mask the event goes to the client that made the window, whatever it selected.
    XSendEvent(m_display, *target, False, NoEventMask, &event);
    event.xbutton.type = ButtonRelease;
    event.xbutton.state = Button1Mask;
    XSendEvent(m_display, *target, False, NoEventMask, &event);
    sync();
}

void XDesk::cover(const QRect &area)
{
    uncover();
    const Window root = DefaultRootWindow(m_display);
    m_cover = XCreateSimpleWindow(m_display, root, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()), 0,
                                  0, 0x808080);
    XMapRaised(m_display, m_cover);
    sync();
    XSetInputFocus(m_display, m_cover, RevertToPointerRoot, CurrentTime);
    sync();
}

void XDesk::uncover()
{
    if (!m_cover)
        return;
    XDestroyWindow(m_display, m_cover);
    m_cover = 0;
    sync();
}

void XDesk::markIconic(unsigned long window, bool iconic)
{
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    const long state[2] = {iconic ? IconicState : NormalState, None};
    XChangeProperty(m_display, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(state), 2);

    // The window's other states (maximised, above, ...) stay as they are.
    const Atom netState = XInternAtom(m_display, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display, window, netState, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success && data) {
        if (format == 32) {
            const auto *atoms = reinterpret_cast<const Atom *>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    states.erase(std::remove(states.begin(), states.end(), hidden), states.end());
    if (iconic)
        states.push_back(hidden);
    XChangeProperty(m_display, window, netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(states.data()), int(states.size()));
}

void XDesk::minimise(unsigned long window)
{
    XUnmapWindow(m_display, window);
    markIconic(window, true);
    XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
    sync();
}

void XDesk::restore(unsigned long window)
{
    XMapRaised(m_display, window);
    markIconic(window, false);
    sync();
    // The keyboard can only go to a window that shows.
    XWindowAttributes attributes{};
    while (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state != IsViewable)
        sync();
    focus(window);
}

}  // namespace marvu::bench
