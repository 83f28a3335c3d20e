.pragma library

// What a pointer click does to a control, for a screen reader's press or toggle.
function activate(control) {
    if (!control.enabled)
        return;
    if (control.checkable) {
        control.toggle();
        control.toggled();
    }
    control.clicked();
}
