import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Taximeter 1.0

// Rating: a first page that opens the app's store page, and, for a logged-in user, a feedback form of
// stars and a review. C++ shows one page at a time and paints the stars. One panel of the framework's
// overlay (Overlay.qml), made when first shown.
Card {
    anchors.centerIn: parent
    width: Math.min(parent.width - 32, 520)
    height: rateColumn.implicitHeight + 40

    ColumnLayout {
        id: rateColumn
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Picture {
                source: "icon_star"
                tint: Theme.accent
                preserveAspect: true
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Text {
                property string langKey: "rate_app"
                text: "Rate this app"
                horizontalAlignment: Text.AlignLeft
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

        // First page: the store.
        ColumnLayout {
            objectName: "panel_rate_rating"
            Layout.fillWidth: true
            spacing: 14

            Text {
                property string langKey: "rate_tip"
                text: "Enjoying the meter? A rating in the store helps other drivers find it."
                horizontalAlignment: Text.AlignLeft
                color: Theme.textDim
                font.pixelSize: 17
                lineHeight: 1.15
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "app_rate"
                accessibleName: "Rate in the store"
                iconSource: "icon_star"
                iconTint: Theme.inkOnAccent
                iconSize: 26
                label: "Rate in the store"
                labelKey: "rate_store"
                labelColor: Theme.inkOnAccent
                labelSize: 20
                fill: Theme.accent
                fillDown: Theme.accentPressed
                edge: Theme.accentPressed
                Layout.fillWidth: true
                Layout.preferredHeight: 62
            }
            // Shown to a logged-in user of an app the maker's server knows.
            IconButton {
                objectName: "button_rate_feeedback"
                accessibleName: "Write feedback"
                label: "Write feedback"
                labelKey: "rate_feedback"
                labelSize: 20
                Layout.fillWidth: true
                Layout.preferredHeight: 62
            }
        }

        // Second page: the feedback form.
        ColumnLayout {
            objectName: "panel_rate_feedback"
            visible: false
            Layout.fillWidth: true
            spacing: 14

            // The stars on a light strip, so an unlit (black) star shows as well as a lit one.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 72
                radius: 14
                color: "#eceef2"

                Row {
                    anchors.centerIn: parent
                    spacing: 4
                    Repeater {
                        model: 5
                        IconButton {
                            required property int index
                            objectName: "btn_sel_rate"
                            accessibleName: (index + 1) + (index === 0 ? " star" : " stars")
                            iconSource: "icon_star"
                            iconObjectName: "img_star_feedback"
                            iconTint: "black"
                            iconSize: 44
                            fill: "transparent"
                            fillDown: "#d5d8de"
                            edge: "transparent"
                            width: 64
                            height: 64
                        }
                    }
                }
            }
            TextArea {
                id: review
                objectName: "inp_review_feedback"
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                wrapMode: TextEdit.Wrap
                horizontalAlignment: TextEdit.AlignLeft
                font.pixelSize: 18
                color: Theme.text
                placeholderText: "Your review"
                placeholderTextColor: "#6c6f78"
                selectionColor: Theme.accent
                selectedTextColor: Theme.inkOnAccent
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                background: Rectangle {
                    radius: 12
                    color: Theme.glass
                    border.width: 2
                    border.color: review.activeFocus ? Theme.accent : Theme.glassEdge
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                IconButton {
                    objectName: "btn_close_rate_feedback"
                    accessibleName: "Back"
                    label: "Back"
                    labelKey: "back"
                    labelSize: 20
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 62
                }
                IconButton {
                    objectName: "btn_submit_rate_feedback"
                    accessibleName: "Send Feedback"
                    label: "Send Feedback"
                    labelKey: "send_feedback"
                    labelColor: Theme.inkOnAccent
                    labelSize: 20
                    fill: Theme.accent
                    fillDown: Theme.accentPressed
                    edge: Theme.accentPressed
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 62
                }
            }
        }
    }
}
