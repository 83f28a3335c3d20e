import QtQuick
import Marvu

// A flat card: surface colour, corners of radius 16, no elevation.
Rectangle {
    radius: 16
    color: AppThemeX.colors.surface
}
