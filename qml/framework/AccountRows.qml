import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// A row template (`account_rows` of Overlay.qml), made from this file when its first row is made.
Column {
    objectName: "area_account_rows"
    width: parent ? parent.width : 400
}

