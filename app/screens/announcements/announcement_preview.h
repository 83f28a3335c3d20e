#pragma once

#include <QString>

namespace marvu {

// Markdown as one line of plain text for a closed card: images dropped, links reduced to their
// text, the characters # > * ` _ ~ - removed wherever they stand, white space runs made one blank.
QString plainPreview(const QString &markdown);

}  // namespace marvu
