import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// Settings: covers the meter with its own header; C++ reads the price when editing finishes.
Item {
    id: screen
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: Theme.body
        // Opaque and click-proof, so nothing on the meter below can be touched through it.
        MouseArea { anchors.fill: parent }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 68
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
                    objectName: "btn_closer_setting"
                    accessibleName: "Close"
                    iconSource: "icon_close"
                    iconObjectName: "emp_change_color"
                    iconTint: Theme.accent
                    iconSize: 28
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                }
                Text {
                    horizontalAlignment: Text.AlignLeft
                    property string langKey: "setting"
                    text: "Settings"
                    color: Theme.text
                    font.pixelSize: 24
                    font.bold: true
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                }
                // Rating the app: its store page, and feedback for a logged-in user.
                IconButton {
                    objectName: "btn_show_rate_app"
                    accessibleName: "Rate this app"
                    iconSource: "icon_star"
                    iconTint: Theme.accent
                    iconSize: 32
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.margins: Theme.margin
            Layout.topMargin: 20
            implicitHeight: fields.implicitHeight + 40
            radius: 18
            color: Theme.surface
            border.color: Theme.line

            ColumnLayout {
                id: fields
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                spacing: 12

                Text {
                    horizontalAlignment: Text.AlignLeft
                    property string langKey: "price_per_km_default"
                    text: "Default price per kilometre"
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14

                    Text {
                        objectName: "txt_icon_setting_currency"
                        text: "$"
                        color: Theme.accent
                        font.pixelSize: 40
                        font.bold: true
                        Layout.minimumWidth: 32
                        horizontalAlignment: Text.AlignHCenter
                    }

                    TextField {
                        id: price
                        objectName: "inp_setting_price_km"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 76
                        inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                        font.pixelSize: 38
                        font.bold: true
                        color: Theme.text
                        selectionColor: Theme.accent
                        selectedTextColor: Theme.inkOnAccent
                        placeholderText: "0.00"
                        placeholderTextColor: "#5c5f68"
                        horizontalAlignment: TextInput.AlignRight
                        leftPadding: 16
                        rightPadding: 16
                        background: Rectangle {
                            radius: 12
                            color: Theme.glass
                            border.width: 2
                            border.color: price.activeFocus ? Theme.accent : Theme.glassEdge
                        }
                    }
                }

                Text {
                    horizontalAlignment: Text.AlignLeft
                    property string langKey: "price_per_km_default_tip"
                    text: "Used for every new trip."
                    color: Theme.textDim
                    font.pixelSize: 15
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }

        // The framework's account: the login, or the account view once logged in. The picture shows
        // who is logged in (the avatar), or that nobody is.
        IconButton {
            objectName: "btn_show_login"
            label: "Account"
            labelKey: "acc_info"
            iconSource: "icon_user_login_false"
            iconObjectName: "img_btn_login"
            iconTint: Theme.accent
            iconSize: 44
            Layout.fillWidth: true
            Layout.leftMargin: Theme.margin
            Layout.rightMargin: Theme.margin
            Layout.preferredHeight: 76
        }

        // Games only (C++ shows it): the gamepad's settings and the background music.
        ColumnLayout {
            objectName: "panel_setting_game"
            visible: false
            Layout.fillWidth: true
            Layout.margins: Theme.margin
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                IconButton {
                    objectName: "btn_show_gamepad"
                    label: "Gamepad"
                    labelKey: "gamepad"
                    iconSource: "icon_gamepad"
                    iconTint: Theme.accent
                    Layout.fillWidth: true
                    Layout.preferredHeight: 76
                }
                IconButton {
                    objectName: "btn_show_list_music_game"
                    label: "Background music"
                    labelKey: "background_music"
                    iconSource: "icon_music"
                    iconTint: Theme.accent
                    Layout.fillWidth: true
                    Layout.preferredHeight: 76
                }
            }
            // The connected pad, as the gamepad's poll reports it.
            Text {
                horizontalAlignment: Text.AlignLeft
                objectName: "txt_gamepad_status"
                text: ""
                color: Theme.textDim
                font.pixelSize: 15
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Item { Layout.fillHeight: true }
    }
}
