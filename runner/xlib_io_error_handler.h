#pragma once

namespace marvu {

// Qt's handler for a broken X connection ends the process through exit() on whichever thread meets the
// break, and the render thread meets it as well as the main thread: two exits at once corrupt the heap.
// Ours ends through TeardownAtExit::endProcess, which lets one ending through. Install it once the
// application object exists, since Qt sets its own when it opens the display; on another platform than
// X11 it does nothing.
void InstallXlibIoErrorHandler();

}  // namespace marvu
