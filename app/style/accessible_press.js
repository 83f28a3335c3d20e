.pragma library

// What a pointer click does to a control, for a screen reader's press or toggle and for Enter: a
// checked button of an exclusive group (the current tab) stays checked, as under a click.
function activate(control) {
    if (!control.enabled)
        return;
    if (control.checkable && !(control.checked && control.autoExclusive)) {
        control.toggle();
        control.toggled();
    }
    control.clicked();
}
