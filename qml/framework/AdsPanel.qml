import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Cross-promotion: one of the maker's apps with its animated icon and a download button. The close
// button shows once the timer bar has filled. One panel of the framework's overlay (Overlay.qml), made
// when first shown.
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 440)
    height: adsColumn.implicitHeight + 40

    ColumnLayout {
        id: adsColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            spacing: 10
            Picture {
                source: "icon_star"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
            }
            Text {
                property string langKey: "ads_featured"
                text: "Featured app"
                color: Theme.caption
                font.pixelSize: Theme.fontCaption
                font.bold: true
                font.letterSpacing: 1.2
                horizontalAlignment: Text.AlignLeft  // mirrored in a right-to-left layout
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            // Hidden from code until the timer has run.
            IconButton {
                objectName: "hide_ads"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconSize: 24
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
        }

        Picture {
            id: adsIcon
            objectName: "pic_img_ads"
            source: "icon_apps"
            tint: Theme.accent
            preserveAspect: true
            Layout.preferredWidth: 120
            Layout.preferredHeight: 120
            Layout.alignment: Qt.AlignHCenter
        }
        // The icon breathes while the timer runs; switched on and off from code.
        SequentialAnimation {
            objectName: "anim_img_ads"
            loops: Animation.Infinite
            alwaysRunToEnd: true
            NumberAnimation { target: adsIcon; property: "scale"; from: 1; to: 1.08; duration: 700; easing.type: Easing.InOutQuad }
            NumberAnimation { target: adsIcon; property: "scale"; from: 1.08; to: 1; duration: 700; easing.type: Easing.InOutQuad }
        }

        Text {
            objectName: "txt_ads_product_title"
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.bold: true
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Text {
            objectName: "txt_ads_product_tip"
            color: Theme.textDim
            font.pixelSize: 17
            lineHeight: 1.15
            wrapMode: Text.WordWrap
            maximumLineCount: 5
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        ProgressBar {
            id: adsTimer
            objectName: "slider_timer_ads"
            from: 0
            to: 1
            value: 0
            Layout.fillWidth: true
            Layout.preferredHeight: 8
            background: Rectangle {
                implicitHeight: 8
                radius: 4
                color: Theme.glass
                border.color: Theme.glassEdge
            }
            contentItem: Item {
                implicitHeight: 8
                Rectangle {
                    // From the reading side's start: the right in a right-to-left layout.
                    x: adsTimer.mirrored ? parent.width - width : 0
                    width: adsTimer.position * parent.width
                    height: parent.height
                    radius: 4
                    color: Theme.accent
                }
            }
        }

        IconButton {
            objectName: "btn_ads_download_app"
            accessibleName: "Download"
            iconSource: "icon_download"
            iconTint: Theme.inkOnAccent
            iconSize: 26
            label: "Download"
            labelKey: "ads_download"
            labelColor: Theme.inkOnAccent
            labelSize: 20
            fill: Theme.accent
            fillDown: Theme.accentPressed
            edge: Theme.accentPressed
            Layout.fillWidth: true
            Layout.preferredHeight: 62
        }
    }
}
