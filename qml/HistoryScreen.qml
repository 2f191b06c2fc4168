import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// The trip history, newest first. C++ makes rows only for the part of the list in view and moves them
// as the list scrolls: `area_body` is as tall as the whole list and C++ places each row in it.
Item {
    id: screen
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: Theme.body
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 68
        color: Theme.surface

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 3
            color: Theme.accent
        }

        RowLayout {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8; bottomMargin: 3 }
            spacing: 8

            IconButton {
                objectName: "btn_close_history"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconTint: Theme.accent
                iconSize: 28
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                property string langKey: "driving_history"
                text: "Invoice history"
                color: Theme.text
                font.pixelSize: 24
                font.bold: true
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            IconButton {
                objectName: "btn_photo_receipt"
                accessibleName: "Receipt photo"
                iconSource: "icon_camera"
                iconTint: Theme.accent
                iconSize: 30
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
            IconButton {
                objectName: "btn_del_log_Invoice"
                accessibleName: "Clear"
                label: "Clear"
                labelKey: "clear_history"
                labelColor: Theme.danger
                labelSize: 16
                fill: "transparent"
                Layout.preferredWidth: 96
                Layout.preferredHeight: 56
            }
        }
    }

    // Anchored, not laid out, so its height is known the moment the screen is shown.
    Flickable {
        id: scroll
        objectName: "scroll_history"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        clip: true
        contentWidth: width
        contentHeight: body.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator { }

        Item {
            id: body
            objectName: "area_body"
            width: scroll.width
        }
    }
}
