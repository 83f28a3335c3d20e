#pragma once

namespace marvu {

class Clipboard;
class DialogPresenter;
class Navigator;
class ProviderContainer;
class ShareSheet;
class SnackbarHost;

// What every view model works through: the provider scope, the three hosts of the window and the
// system's clipboard and share sheet.
struct ScreenContext {
    ProviderContainer *container = nullptr;
    Navigator *navigator = nullptr;
    DialogPresenter *dialogs = nullptr;
    SnackbarHost *snackbar = nullptr;
    Clipboard *clipboard = nullptr;
    ShareSheet *shareSheet = nullptr;
};

}  // namespace marvu
