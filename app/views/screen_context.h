#pragma once

namespace marvu {

class DialogPresenter;
class Navigator;
class ProviderContainer;
class SnackbarHost;

// What every view model works through: the provider scope and the three hosts of the window.
struct ScreenContext {
    ProviderContainer *container = nullptr;
    Navigator *navigator = nullptr;
    DialogPresenter *dialogs = nullptr;
    SnackbarHost *snackbar = nullptr;
};

}  // namespace marvu
