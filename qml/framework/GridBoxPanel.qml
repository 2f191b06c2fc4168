import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Grid box: a titled grid of picture tiles (the photo library's) that C++ creates. One panel of the
// framework's overlay (Overlay.qml), made when first shown, above the camera it may be opened from.
Card {
    anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 36; bottomMargin: 36 }
    clip: true

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            Layout.leftMargin: 18
            Layout.rightMargin: 8
            spacing: 10
            Picture {
                objectName: "img_icon_box_grid"
                source: "icon_photo_library"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                property string langKey: "photo_libary"
                text: "Photo library"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "hide_grid_box"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconSize: 26
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 2
            color: Theme.accent
        }
        Flickable {
            id: gridScroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 10
            clip: true
            contentWidth: width
            contentHeight: gridBody.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { }
            Flow {
                id: gridBody
                objectName: "area_body_grid"
                width: gridScroll.width
                spacing: 10
            }
        }
    }
}
