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
    objectName: "panel_km"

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

    QtObject {
        objectName: "templates"

        // A tier row, and the default-price row (C++ hides its delete button). Tapping the row edits it.
        property Component obj_item_km: Component {
            Rectangle {
                id: row
                width: parent ? parent.width : 0
                height: 96
                radius: 14
                color: Theme.surface
                border.color: Theme.line

                // Glows while the trip has reached this tier.
                Rectangle {
                    id: glow
                    anchors.fill: parent
                    radius: 14
                    color: "transparent"
                    border.color: Theme.accent
                    border.width: 2
                    opacity: 0
                }
                SequentialAnimation {
                    objectName: "anim_row"
                    loops: Animation.Infinite
                    alwaysRunToEnd: true
                    NumberAnimation { target: glow; property: "opacity"; from: 0; to: 1; duration: 600 }
                    NumberAnimation { target: glow; property: "opacity"; from: 1; to: 0; duration: 600 }
                }

                // The row's own button; what it shows (and the row's edit and delete buttons) sits inside it,
                // so a tap on a text reaches the row.
                Button {
                    objectName: "click"
                    Accessible.role: Accessible.Button
                    Accessible.name: tierRowTitle.text
                    anchors.fill: parent
                    focusPolicy: Qt.NoFocus
                    background: Rectangle { radius: 14; color: parent.down ? Theme.surfacePressed : "transparent" }

                    RowLayout {
                        anchors { fill: parent; leftMargin: 14; rightMargin: 8 }
                        spacing: 10

                        Item {
                            Layout.preferredWidth: 36
                            Layout.preferredHeight: 36
                            Picture {
                                objectName: "icon"
                                anchors.fill: parent
                                tint: Theme.accent
                                preserveAspect: true
                            }
                            Picture {
                                objectName: "obj_check_point"
                                anchors.fill: parent
                                source: "icon_msg_success"
                                preserveAspect: true
                                visible: false
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Text {
                                objectName: "txt_title"
                                id: tierRowTitle
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.text
                                font.pixelSize: 17
                                font.bold: true
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Text {
                                objectName: "txt_tip"
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.accent
                                font.pixelSize: 20
                                font.bold: true
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        IconButton {
                            objectName: "edit"
                            accessibleName: "Edit"
                            label: "Edit"
                            labelObjectName: "txt_label_edit"
                            labelSize: 15
                            Layout.preferredWidth: 80
                            Layout.preferredHeight: 64
                        }
                        IconButton {
                            objectName: "btn_delete"
                            accessibleName: "Delete"
                            label: "Delete"
                            labelObjectName: "txt_label_del"
                            labelColor: Theme.danger
                            labelSize: 15
                            Layout.preferredWidth: 80
                            Layout.preferredHeight: 64
                        }
                    }
                }
            }
        }

        // The first row: opens the form for a new tier.
        property Component obj_item_km_add: Component {
            Rectangle {
                width: parent ? parent.width : 0
                height: 84
                radius: 14
                color: "transparent"
                border.color: Theme.accent
                border.width: 2

                Button {
                    objectName: "click"
                    Accessible.role: Accessible.Button
                    Accessible.name: addRowTitle.text
                    anchors.fill: parent
                    focusPolicy: Qt.NoFocus
                    background: Rectangle { radius: 14; color: parent.down ? Theme.surfacePressed : "transparent" }

                    ColumnLayout {
                        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                        spacing: 2
                        Text {
                            objectName: "txt_title"
                            id: addRowTitle
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.accent
                            font.pixelSize: 17
                            font.bold: true
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Text {
                            objectName: "txt_tip"
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.textDim
                            font.pixelSize: 14
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
