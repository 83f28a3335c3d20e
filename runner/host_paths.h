#pragma once

#include <QString>

namespace marvu {

// Where the host keeps its files.
class HostPaths {
public:
    // The user's local application-data folder (on Linux $XDG_DATA_HOME, else ~/.local/share).
    static QString localAppDataDir();
    // <local application data>/marvu: the host's and the application's data (the log names the nodes
    // used and their addresses).
    static QString dataFolder();
    // <local application data>/marvu/crashes
    static QString crashFolder();
    // Where the single-instance lock and socket live, a folder only the host's user can write: for root
    // /run/marvu, otherwise the user's runtime folder ($XDG_RUNTIME_DIR; empty when it is not set).
    // MARVU_RUNTIME_DIR names another folder, as the tests do to keep their instances apart.
    static QString lockFolder();
    // <local application data>/marvu/logs
    static QString logsFolder();
    // The folder of the running executable, without a trailing separator; empty when it cannot be read.
    // Works before the application object exists.
    static QString executableDir();
    // The application module: data/app.so beside the executable.
    static QString appModulePath();
    // Creates the data folder and its logs and crash folders for the user alone, narrowing those an
    // older version left open to other users. Failures are logged; the host runs on without them.
    static void keepDataFoldersPrivate();
};

}  // namespace marvu
