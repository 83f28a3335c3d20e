#pragma once

#include <QString>

namespace marvu {

// Loads the Material Icons font shipped in the application's resources, once per process, so icons
// render on machines without it. Answers its family name ("Material Icons"), or an empty text when
// the font could not be loaded. Call it before any text is laid out: the windows are not told of the
// new family.
QString loadIconFont();

}  // namespace marvu
