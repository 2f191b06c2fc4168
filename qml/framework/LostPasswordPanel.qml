import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Lost password: the account's user name or e-mail address, the request, and the temporary password
// the server gives, masked until the person asks to see it. One panel of the framework's overlay, made
// when first shown.
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 520)
    height: lostColumn.implicitHeight + 40

    ColumnLayout {
        id: lostColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Picture {
                source: "icon_user_change_password"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Text {
                property string langKey: "forgot_password"
                horizontalAlignment: Text.AlignLeft
                text: "Forgot password"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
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
            property string langKey: "forgot_password_tip"
            horizontalAlignment: Text.AlignLeft
            text: "Enter the username or e-mail address of your account"
            color: Theme.textDim
            font.pixelSize: 15
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        FormField {
            objectName: "inp_lost_password"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            Layout.fillWidth: true
        }
        IconButton {
            objectName: "get_passowrd"
            label: "Get a temporary password"
            labelKey: "get_password"
            labelColor: Theme.inkOnAccent
            fill: Theme.accent
            fillDown: Theme.accentPressed
            edge: Theme.accent
            Layout.fillWidth: true
        }
        // Shown once the server gave a temporary password.
        ColumnLayout {
            objectName: "panel_temp_password"
            visible: false
            Layout.fillWidth: true
            spacing: 10
            Text {
                property string langKey: "temp_password"
                horizontalAlignment: Text.AlignLeft
                text: "Your temporary password"
                color: Theme.textDim
                font.pixelSize: 15
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                FormField {
                    objectName: "inp_temp_password"
                    echoMode: TextInput.Password
                    readOnly: true
                    Layout.fillWidth: true
                }
                IconButton {
                    objectName: "btn_view_temp_pass"
                    accessibleName: "Show password"
                    iconSource: "icon_view_pass"
                    iconObjectName: "img_view_temp_pass"
                    iconSize: 28
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                }
            }
            IconButton {
                objectName: "login_with_temp_password"
                label: "Log in with it"
                labelKey: "login_with_temp_password"
                Layout.fillWidth: true
            }
        }
        IconButton {
            objectName: "show_login"
            label: "Back to login"
            labelKey: "back_to_login"
            iconSource: "icon_user_login_false"
            iconSize: 24
            fill: "transparent"
            Layout.fillWidth: true
        }
    }
}
