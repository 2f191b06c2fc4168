import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// The framework's layer over both screens. C++ shows it together with one of its panels; every panel
// starts hidden.
Item {
    id: overlay
    objectName: "Canvas_bramik"

    Theme { id: theme }

    // Dims the screen and swallows touches meant for what lies below.
    Rectangle {
        anchors.fill: parent
        color: "#b8000000"
        MouseArea { anchors.fill: parent }
    }

    // Message box.
    Card {
        objectName: "panel_msg"
        visible: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 440)
        height: msgColumn.implicitHeight + 48

        ColumnLayout {
            id: msgColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 14

            Picture {
                objectName: "icon_msg_img"
                source: "icon_msg_alert"
                preserveAspect: true
                Layout.preferredWidth: 76
                Layout.preferredHeight: 76
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                objectName: "msg_title"
                text: "Notice"
                color: theme.text
                font.pixelSize: theme.fontTitle
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Text {
                objectName: "msg_txt"
                color: theme.textDim
                font.pixelSize: 17
                lineHeight: 1.15
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Row {
                objectName: "panel_msg_btn"
                spacing: 10
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
            }
            IconButton {
                objectName: "hide_msg"
                label: "OK"
                labelKey: "ok"
                labelColor: theme.inkOnAccent
                labelSize: 20
                fill: theme.accent
                fillDown: theme.accentPressed
                edge: theme.accentPressed
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                Layout.topMargin: 4
            }
        }
    }

    // List box: a titled, scrollable list whose rows C++ creates.
    Card {
        objectName: "panel_box"
        visible: false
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
                    objectName: "img_box_icon"
                    source: "icon_history"
                    tint: theme.accent
                    preserveAspect: true
                    Layout.preferredWidth: 34
                    Layout.preferredHeight: 34
                }
                Text {
                    objectName: "txt_box_title"
                    text: "List"
                    color: theme.text
                    font.pixelSize: theme.fontTitle
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                IconButton {
                    objectName: "button_box_search"
                    iconSource: "icon_search"
                    iconSize: 28
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                }
                IconButton {
                    objectName: "button_box_close"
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
                color: theme.accent
            }

            Flickable {
                id: boxScroll
                objectName: "scroll_box"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.bottomMargin: 12
                clip: true
                contentWidth: width
                contentHeight: boxBody.height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator { }

                Column {
                    id: boxBody
                    objectName: "area_body_box"
                    width: boxScroll.width
                }
            }
        }
    }

    // Loading: a spinner and the progress of the current job.
    Card {
        objectName: "panel_loading"
        visible: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 340)
        height: loadingColumn.implicitHeight + 56

        ColumnLayout {
            id: loadingColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
            spacing: 18

            BusyIndicator {
                running: true
                palette.dark: theme.accent
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                property string langKey: "loading"
                text: "Loading…"
                color: theme.text
                font.pixelSize: theme.fontBody
                font.bold: true
                Layout.alignment: Qt.AlignHCenter
            }
            ProgressBar {
                id: progress
                objectName: "slider_loading"
                from: 0
                to: 1
                value: 0
                Layout.fillWidth: true
                Layout.preferredHeight: 10
                background: Rectangle {
                    implicitHeight: 10
                    radius: 5
                    color: theme.glass
                    border.color: theme.glassEdge
                }
                contentItem: Item {
                    implicitHeight: 10
                    Rectangle {
                        width: progress.visualPosition * parent.width
                        height: parent.height
                        radius: 5
                        color: theme.accent
                    }
                }
            }
        }
    }

    // Search: a query field at the top, over the list box.
    Card {
        objectName: "panel_search"
        visible: false
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16; topMargin: 36 }
        height: searchColumn.implicitHeight + 36

        ColumnLayout {
            id: searchColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
            spacing: 10

            Text {
                objectName: "txt_search_tip"
                text: "Search"
                color: theme.textDim
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                TextField {
                    id: query
                    objectName: "inp_search"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                    font.pixelSize: 22
                    color: theme.text
                    selectionColor: theme.accent
                    selectedTextColor: theme.inkOnAccent
                    placeholderText: "Type here"
                    placeholderTextColor: "#5c5f68"
                    inputMethodHints: Qt.ImhNoPredictiveText
                    leftPadding: 14
                    rightPadding: 14
                    background: Rectangle {
                        radius: 12
                        color: theme.glass
                        border.width: 2
                        border.color: query.activeFocus ? theme.accent : theme.glassEdge
                    }
                }
                IconButton {
                    objectName: "hide_search"
                    iconSource: "icon_close"
                    iconSize: 24
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                }
            }
        }
    }

    // Exit prompt, with room for other apps to offer.
    Card {
        objectName: "panel_exit"
        visible: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 440)
        height: exitColumn.implicitHeight + 48

        ColumnLayout {
            id: exitColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 16

            Picture {
                source: "icon_exit"
                tint: theme.accent
                preserveAspect: true
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                property string langKey: "exit_app_ask"
                text: "Do you want to exit?"
                color: theme.text
                font.pixelSize: theme.fontTitle
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }

            ColumnLayout {
                objectName: "panel_exit_app_other"
                visible: false
                spacing: 8
                Layout.fillWidth: true

                Text {
                    property string langKey: "more_apps"
                    text: "MORE APPS"
                    color: theme.caption
                    font.pixelSize: theme.fontCaption
                    font.bold: true
                    font.letterSpacing: 1.6
                }
                Flickable {
                    id: otherApps
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(96, otherRow.height)
                    clip: true
                    contentWidth: otherRow.width
                    contentHeight: otherRow.height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds

                    Row {
                        id: otherRow
                        objectName: "area_app_other_exit"
                        spacing: 10
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12

                IconButton {
                    objectName: "close"
                    label: "Cancel"
                    labelKey: "cancel"
                    labelSize: 20
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 62
                }
                IconButton {
                    objectName: "app_exit"
                    label: "Exit"
                    labelKey: "exit"
                    labelColor: theme.inkOnAccent
                    labelSize: 20
                    fill: theme.accent
                    fillDown: theme.accentPressed
                    edge: theme.accentPressed
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 62
                }
            }
        }
    }
}
