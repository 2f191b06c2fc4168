import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// The trip history, newest first. C++ makes rows only for the part of the list in view and moves them
// as the list scrolls: `area_body` is as tall as the whole list and C++ places each row in it.
Item {
    id: screen
    objectName: "panel_history"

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

    QtObject {
        objectName: "templates"

        // One trip; C++ sets the background colour by the entry number. Every row is this tall.
        property Component obj_item_history: Component {
            Rectangle {
                width: parent ? parent.width : 0
                height: 136
                color: "#1c1d22"

                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    color: Theme.line
                }
                Text {
                    objectName: "txt_title"
                    anchors { left: parent.left; top: parent.top; leftMargin: 16; topMargin: 10 }
                    color: Theme.text
                    font.pixelSize: 26
                    font.bold: true
                    font.family: "DejaVu Sans Mono"
                }
                Text {
                    objectName: "txt_tip"
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 44 }
                    color: Theme.textDim
                    font.pixelSize: 15
                    elide: Text.ElideRight
                }
                Row {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10; rightMargin: 10; bottomMargin: 10 }
                    spacing: 8
                    readonly property real cell: (width - 2 * spacing) / 3

                    IconButton {
                        objectName: "click"
                        iconSource: "icon_print"
                        iconSize: 22
                        label: "Invoice printing"
                        labelObjectName: "txt_text_btn_print"
                        labelSize: 14
                        width: parent.cell
                        height: 60
                    }
                    IconButton {
                        objectName: "quick_view"
                        accessibleName: "Quick view"
                        iconSource: "icon_search"
                        iconSize: 22
                        label: "Quick view"
                        labelObjectName: "txt_text_btn_view"
                        labelSize: 14
                        width: parent.cell
                        height: 60
                    }
                    IconButton {
                        objectName: "btn_distance"
                        accessibleName: "Distance"
                        iconSource: "icon_taxi"
                        iconSize: 30
                        label: "Distance"
                        labelObjectName: "txt_text_btn_distance"
                        labelSize: 14
                        width: parent.cell
                        height: 60
                    }
                }
            }
        }

        // The invoice text in the quick-view list box.
        property Component obj_quick_view: Component {
            Text {
                objectName: "txt_quick_view"
                width: parent ? parent.width : 0
                padding: 18
                color: "#f4f4f5"
                font.pixelSize: 17
                lineHeight: 1.2
                wrapMode: Text.WordWrap
            }
        }
    }
}
