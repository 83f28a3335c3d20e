/*
 * Finds out whether Qt's QML file dialogs can load here and picks the folder they start in. The
 * guard turns the stored reason into an exception, so it has to run before a dialog is asked to
 * open.
 */
#include "services/system/file_dialog_support.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>

namespace marvu {
namespace {

std::optional<QString> findProblem()
{
    // The modules Qt's non-native file and folder dialogs are made of, loaded as they load them.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The text is compiled from memory; the URL only gives it a name and a base for relative
    // references. Nothing is instantiated, because a missing import already shows as an error of
    // the component.
    component.setData("import QtQuick\nimport QtQuick.Dialogs\nimport Qt.labs.folderlistmodel\nQtObject {}\n",
                      QUrl(QStringLiteral("qrc:/marvu/file_dialog_support.qml")));
    if (component.isError())
        return component.errors().constFirst().description();
    return std::nullopt;
}

}  // namespace

std::optional<QString> FileDialogSupport::problem()
{
    // The static runs the probe on the first call only, so a module installed later is noticed
    // after a restart.
    static const std::optional<QString> found = findProblem();
    return found;
}

void FileDialogSupport::require(const char *operation)
{
    if (const std::optional<QString> reason = problem())
        throw FileDialogUnavailable(QStringLiteral("%1: the file dialog cannot open: %2")
                                        .arg(QLatin1String(operation), *reason)
                                        .toStdString());
}

QString FileDialogSupport::startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt may name a pictures folder that does not exist, so the disk is asked too.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

}  // namespace marvu
