import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Login: the user name and the password, the login button, and the ways to a new account, a lost
// password and another language. One panel of the framework's overlay (Overlay.qml), made when first
// shown.
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 520)
    height: loginColumn.implicitHeight + 40

    ColumnLayout {
        id: loginColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Picture {
                source: "icon_user_login_false"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Text {
                property string langKey: "login"
                horizontalAlignment: Text.AlignLeft
                text: "Login"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "show_list_lang_in_login"
                accessibleName: "Language"
                iconSource: "icon_lang"
                iconObjectName: "img_icon_lang_login"
                iconSize: 30
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
            IconButton {
                objectName: "close"
                accessibleName: "Close"
                iconSource: "icon_close"
                iconSize: 24
                fill: "transparent"
                edge: "transparent"
                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
            }
        }
        Text {
            property string langKey: "user_name"
            horizontalAlignment: Text.AlignLeft
            text: "Username"
            color: Theme.textDim
            font.pixelSize: 15
            Layout.fillWidth: true
        }
        FormField {
            objectName: "inp_login_username"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            Layout.fillWidth: true
        }
        Text {
            property string langKey: "user_pass"
            horizontalAlignment: Text.AlignLeft
            text: "Password"
            color: Theme.textDim
            font.pixelSize: 15
            Layout.fillWidth: true
        }
        FormField {
            objectName: "inp_login_password"
            echoMode: TextInput.Password
            Layout.fillWidth: true
        }
        IconButton {
            objectName: "user_login"
            label: "Login"
            labelKey: "login"
            labelColor: Theme.inkOnAccent
            fill: Theme.accent
            fillDown: Theme.accentPressed
            edge: Theme.accent
            Layout.fillWidth: true
            Layout.topMargin: 6
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            IconButton {
                objectName: "show_user_register"
                label: "Register Account"
                labelKey: "register"
                iconSource: "icon_new_guest"
                iconSize: 24
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            IconButton {
                objectName: "show_lost_password"
                label: "Forgot password"
                labelKey: "forgot_password"
                iconSource: "icon_user_change_password"
                iconSize: 24
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
    }
}
