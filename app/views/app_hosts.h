#pragma once

#include "services/system/qml_share_sheet.h"
#include "services/system/system_clipboard.h"
#include "views/qml_dialog_presenter.h"
#include "views/qml_navigator.h"
#include "views/qml_snackbar_host.h"
#include "views/screen_context.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace marvu {

// The window's page stack, dialog and snack-message hosts, one set per engine. The root view binds
// its NavigatorStack, DialogHost and SnackbarView to them (`AppHosts.navigator`, ...), and view
// models made in QML reach them, with the root scope, through `contextOf`.
class AppHosts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(marvu::QmlNavigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(marvu::QmlDialogPresenter *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(marvu::QmlSnackbarHost *snackbar READ snackbar CONSTANT)
    Q_PROPERTY(marvu::QmlShareSheet *shareSheet READ shareSheet CONSTANT)

public:
    explicit AppHosts(QObject *parent = nullptr);

    static AppHosts *of(QQmlEngine *engine);
    // The hosts of `engine` with the living root scope; throws std::logic_error without one.
    static ScreenContext contextOf(QQmlEngine *engine);

    QmlNavigator *navigator() { return &m_navigator; }
    QmlDialogPresenter *dialogs() { return &m_dialogs; }
    QmlSnackbarHost *snackbar() { return &m_snackbar; }
    Clipboard *clipboard() { return &m_clipboard; }
    QmlShareSheet *shareSheet() { return &m_shareSheet; }

private:
    QmlNavigator m_navigator;
    QmlDialogPresenter m_dialogs;
    QmlSnackbarHost m_snackbar;
    SystemClipboard m_clipboard;
    QmlShareSheet m_shareSheet;
};

}  // namespace marvu
