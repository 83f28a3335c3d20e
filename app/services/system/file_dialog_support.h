#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace marvu {

// Thrown instead of opening a file dialog that cannot load: Qt's own file dialog takes the process
// down when a QML module it is built from is missing.
class FileDialogUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the QML file dialogs need from this computer. Main thread only.
class FileDialogSupport {
public:
    // Why the file dialogs cannot open here (the first error of loading what they are built from);
    // none when they can. Found once per process, on first use.
    static std::optional<QString> problem();
    // Throws FileDialogUnavailable, naming `operation`, when the file dialogs cannot open.
    static void require(const char *operation);

    // Where a file dialog starts: the user's pictures folder when there is one, else the home folder,
    // never the folder the program was started from.
    static QString startFolder();
    static QUrl startFolderUrl() { return QUrl::fromLocalFile(startFolder()); }
};

}  // namespace marvu
