import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// List box: a titled, scrollable list whose rows C++ creates for the part in view and moves as it scrolls. One panel of the framework's overlay (Overlay.qml).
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
                objectName: "img_box_icon"
                source: "icon_history"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Text {
                objectName: "txt_box_title"
                horizontalAlignment: Text.AlignLeft
                text: "List"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                // A long title wraps onto a second line before it is cut.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "button_box_search"
                accessibleName: "Search"
                iconSource: "icon_search"
                iconSize: 28
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
            IconButton {
                objectName: "button_box_close"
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
            id: boxScroll
            objectName: "scroll_box"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: 12
            clip: true
            contentWidth: width
            // A list's rows set the area's height (C++ makes only those in view); other content, such
            // as the quick view's text, is as tall as it is.
            contentHeight: Math.max(boxBody.height, boxBody.childrenRect.height)
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { }

            Item {
                id: boxBody
                objectName: "area_body_box"
                width: boxScroll.width
            }
        }
    }
}
