#pragma once

#include <QStringList>

namespace marvu {

// The arguments after the program name, unchanged. Read before the application object exists, which
// removes the options it knows (such as -platform) from argv.
QStringList collectCommandLineArgs(int argc, char *argv[]);

}  // namespace marvu
