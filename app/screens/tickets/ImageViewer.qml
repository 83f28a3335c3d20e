import QtQuick
import QtQuick.Controls
import Marvu

// One image over the whole window on black, to zoom and pan; a tap anywhere or the close button
// closes it.
ModalPopup {
    id: viewer

    property url source

    accessibleName: L10n.texts.imageFallback

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0

    background: Rectangle {
        color: "black"
    }

    contentItem: Item {
        Flickable {
            id: flick

            anchors.fill: parent
            contentWidth: Math.max(width, image.width * image.scale)
            contentHeight: Math.max(height, image.height * image.scale)
            clip: true

            Image {
                id: image

                anchors.centerIn: parent
                width: flick.width
                height: flick.height
                fillMode: Image.PreserveAspectFit
                source: viewer.source
                asynchronous: true
            }

            PinchHandler {
                target: image
                minimumScale: 1
                maximumScale: 5
            }

            WheelHandler {
                target: image
                property: "scale"
            }

            // On the view's content, under the image: the flickable takes presses for panning before
            // a handler beside it could see them, so the tap is read here, on the image and around it.
            TapHandler {
                objectName: "closeOnTap"
                onTapped: viewer.close()
            }
        }

        RoundButton {
            id: closeButton

            objectName: "imageViewerClose"
            focus: true
            focusPolicy: Qt.StrongFocus
            Accessible.name: L10n.texts.closeAction
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            contentItem: MaterialIcon {
                name: "close"
                size: 22
                color: AppThemeX.colors.onSurface
            }
            onClicked: viewer.close()

            FocusRing {
                control: closeButton
                radius: width / 2
            }
        }
    }
}
