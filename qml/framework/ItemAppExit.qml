import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`item_app_exit` of Overlay.qml), made from this file when its first row is made.
Button {
    id: exitEntry
    objectName: "click"
    // The app's name, set by C++: the entry shows only its icon.
    property string accessibleName: "App"
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    width: 66
    height: 66
    focusPolicy: Qt.NoFocus
    padding: 8
    background: Rectangle {
        radius: 16
        color: exitEntry.down ? "#33363f" : "#25272e"
        border.color: "#30323a"
        border.width: 1
    }
    contentItem: Picture {
        objectName: "img_icon"
        source: "icon_apps"
        tint: "#a3a6ae"
        preserveAspect: true
    }
}

