import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Camera: the live preview (or the photo being edited) over the whole overlay, the shutter bar below
// it, and, while a photo is edited, the tool bar with its slider strip. One panel of the framework's
// overlay (Overlay.qml), made when first shown; C++ shows one bar or the other.
Rectangle {
    anchors.fill: parent
    color: Theme.body

    RowLayout {
        id: cameraHead
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
        height: 64
        Text {
            horizontalAlignment: Text.AlignLeft
            property string langKey: "camera_photo"
            text: "Camera"
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.bold: true
            Layout.leftMargin: 10
            Layout.fillWidth: true
        }
        IconButton {
            objectName: "hide_camera"
            accessibleName: "Close"
            iconSource: "icon_close"
            iconSize: 26
            fill: "transparent"
            edge: "transparent"
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
        }
    }

    // The preview keeps the size of its pictures (one unit a pixel) and is scaled to fit here; its turn
    // and flip are its own.
    Item {
        id: previewFrame
        anchors { left: parent.left; right: parent.right; top: cameraHead.bottom; bottom: bars.top; margins: 8 }
        clip: true
        Picture {
            id: preview
            objectName: "_rawImage_photo"
            // The flip by code, (1, -1, 1) upside down. A Scale in `transform` acts after the item's own
            // rotation, so the preview is turned first and flipped second, as the photo is.
            property vector3d localScale: Qt.vector3d(1, 1, 1)
            readonly property bool across: Math.abs(rotation % 180) > 1
            readonly property real fit: width <= 0 || height <= 0 ? 1
                : across ? Math.min(previewFrame.width / height, previewFrame.height / width)
                         : Math.min(previewFrame.width / width, previewFrame.height / height)
            anchors.centerIn: parent
            width: 0
            height: 0
            scale: fit
            transform: Scale {
                origin.x: preview.width / 2
                origin.y: preview.height / 2
                xScale: preview.localScale.x
                yScale: preview.localScale.y
            }
        }
        Text {
            objectName: "txt_camera_state"
            visible: false
            anchors.centerIn: parent
            width: parent.width - 40
            color: Theme.textDim
            font.pixelSize: Theme.fontBody
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    ColumnLayout {
        id: bars
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
        spacing: 8

        // The edit view's slider strip: the chosen tool's icon and amount.
        RowLayout {
            objectName: "panel_edit_photo_tool_val"
            visible: false
            Layout.fillWidth: true
            spacing: 12
            Picture {
                objectName: "img_icon_tool_photo"
                source: "icon_tool_brightness"
                preserveAspect: true
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.leftMargin: 8
            }
            Slider {
                objectName: "slider_edit_photo"
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                from: 0
                to: 1
                value: 0.5
            }
        }

        // The edit view's tool bar.
        RowLayout {
            objectName: "panel_edit_photo_tool"
            visible: false
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: [["icon_tool_brightness", "Brightness"], ["icon_tool_saturation", "Saturation"],
                        ["icon_tool_red", "Red"], ["icon_tool_green", "Green"], ["icon_tool_blue", "Blue"]]
                IconButton {
                    objectName: "btn_sel_tool_photo"
                    accessibleName: modelData[1]
                    iconSource: modelData[0]
                    iconTint: "white"
                    iconSize: 30
                    Layout.fillWidth: true
                    Layout.preferredHeight: 64
                }
            }
            IconButton {
                objectName: "btn_cancel_tool_photo"
                accessibleName: "Cancel"
                iconSource: "icon_close"
                iconSize: 26
                Layout.fillWidth: true
                Layout.preferredHeight: 64
            }
            IconButton {
                objectName: "btn_save_tool_photo"
                accessibleName: "Save"
                iconSource: "icon_save"
                iconTint: Theme.inkOnAccent
                fill: Theme.accent
                fillDown: Theme.accentPressed
                iconSize: 30
                Layout.fillWidth: true
                Layout.preferredHeight: 64
            }
        }

        // The camera's own bar: library, switch, shutter, turn, flip.
        RowLayout {
            objectName: "panel_camera_capture"
            Layout.fillWidth: true
            Layout.preferredHeight: 88
            spacing: 8
            IconButton {
                objectName: "btn_photo_libary"
                accessibleName: "Photo library"
                iconSource: "icon_photo_library"
                iconSize: 32
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
            }
            IconButton {
                objectName: "btn_rotate_camera_photo"
                accessibleName: "Switch camera"
                iconSource: "icon_switch_camera"
                iconSize: 32
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "btn_take_photo"
                accessibleName: "Take photo"
                iconSource: "icon_shutter"
                iconTint: Theme.inkOnAccent
                fill: Theme.accent
                fillDown: Theme.accentPressed
                iconSize: 52
                Layout.preferredWidth: 84
                Layout.preferredHeight: 84
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "btn_rotation_camera_photo"
                accessibleName: "Turn a quarter"
                iconSource: "icon_rotate"
                iconSize: 32
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
            }
            IconButton {
                objectName: "btn_mirror_camera_photo"
                accessibleName: "Upside down"
                iconSource: "icon_flip"
                iconSize: 32
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
            }
        }
    }
}
