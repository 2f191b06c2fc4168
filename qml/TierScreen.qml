import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// The distance price tiers: a list of rows (add row, default price, one row a tier) and the form that
// adds or edits one, drawn over the list. C++ makes the rows (the tiers' only for those in view) and
// shows the parts.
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
            anchors { fill: parent; leftMargin: 8; rightMargin: Theme.margin; bottomMargin: 3 }
            spacing: 8

            IconButton {
                objectName: "btn_close_list_km"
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
                property string langKey: "price_per_km"
                text: "Price per kilometer"
                color: Theme.text
                font.pixelSize: 24
                font.bold: true
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
    }

    Item {
        objectName: "panel_km_body_list"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }

        Flickable {
            id: listScroll
            objectName: "scroll_km"
            anchors.fill: parent
            anchors.margins: Theme.margin
            clip: true
            contentWidth: width
            contentHeight: rows.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { }

            Column {
                id: rows
                width: listScroll.width
                spacing: 10

                // The add row and the default-price row.
                Column {
                    objectName: "area_km_body_list"
                    width: parent.width
                    spacing: 10
                }
                // One row a tier: C++ makes rows only for the part in view and moves them as the list
                // scrolls; this area is as tall as all of them, `spacing` apart.
                Item {
                    objectName: "area_km_rows"
                    width: parent.width
                    property real spacing: 10
                }
            }
        }
    }

    // The add/edit form, over the list (editing a tier leaves the list shown beneath it).
    Item {
        objectName: "panel_km_body_add"
        visible: false
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }

        Rectangle {
            anchors.fill: parent
            color: "#d80d0e11"
            MouseArea { anchors.fill: parent }
        }

        Card {
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.margin; topMargin: 20 }
            height: form.implicitHeight + 40

            ColumnLayout {
                id: form
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                spacing: 12

                ColumnLayout {
                    objectName: "panel_km_add_distance"
                    spacing: 8
                    Layout.fillWidth: true

                    Text {
                        horizontalAlignment: Text.AlignLeft
                        property string langKey: "km_distance_from"
                        text: "From kilometre"
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        font.bold: true
                    }
                    TextField {
                        objectName: "inp_km_distance"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 64
                        inputMethodHints: Qt.ImhDigitsOnly
                        font.pixelSize: 30
                        font.bold: true
                        color: Theme.text
                        horizontalAlignment: TextInput.AlignRight
                        background: Rectangle { radius: 12; color: Theme.glass; border.width: 2; border.color: Theme.glassEdge }
                    }
                }

                Text {
                    horizontalAlignment: Text.AlignLeft
                    property string langKey: "km_price_per_km"
                    text: "Price per kilometre"
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                }
                TextField {
                    objectName: "inp_km_price"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 64
                    inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                    font.pixelSize: 30
                    font.bold: true
                    color: Theme.text
                    horizontalAlignment: TextInput.AlignRight
                    background: Rectangle { radius: 12; color: Theme.glass; border.width: 2; border.color: Theme.glassEdge }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spacing: 10

                    IconButton {
                        objectName: "btn_close_km_add"
                        accessibleName: "Close"
                        label: "Cancel"
                        labelKey: "cancel"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 64
                    }
                    IconButton {
                        objectName: "btn_add_km"
                        accessibleName: "Save"
                        label: "Save"
                        labelKey: "save"
                        labelColor: Theme.inkOnAccent
                        fill: Theme.accent
                        fillDown: Theme.accentPressed
                        edge: Theme.accentPressed
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 64
                    }
                }
            }
        }
    }
}
