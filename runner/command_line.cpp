/*
 * Copies argv from index 1, decoding each entry from the local 8-bit encoding.
 */
#include "command_line.h"

namespace marvu {

QStringList collectCommandLineArgs(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace marvu
