import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// The framework's layer over both screens. C++ shows it together with one of its panels; every panel
// starts hidden.
Item {
    id: overlay
    objectName: "Canvas_bramik"

    // Dims the screen and swallows touches meant for what lies below.
    Rectangle {
        anchors.fill: parent
        color: "#b8000000"
        MouseArea { anchors.fill: parent }
    }

    // Message box.
    MessagePanel {}

    // List box: a titled, scrollable list whose rows C++ creates.
    ListBoxPanel {}

    // Loading: a spinner and the progress of the current job.
    LoadingPanel {}

    // Search: a query field at the top, over the list box.
    SearchPanel {}

    // Exit prompt, with room for other apps to offer.
    ExitPanel {}
}
