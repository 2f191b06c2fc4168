import QtQuick
import QtQuick.Layouts
import Taximeter 1.0
import "framework"

// The meter: header, the four LED readouts and the trip controls.
Item {
    id: screen
    objectName: "panel_main"

    // The landscape layout (in-car screens, a phone turned): the controls beside the readouts instead of
    // below them. Main.qml sets it from the orientation watcher's sets.
    property bool wide: false

    // The screen's still boxes (every SolidRectangle below: the body, the header, the readouts' glass,
    // the buttons) drawn as one texture, rendered again only when one of them changes.
    Backdrop {
        anchors.fill: parent
    }

    // Opaque, drawn without blending (SolidRectangle): the whole window's first layer.
    SolidRectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.bodyEdge }
            GradientStop { position: 1.0; color: Theme.body }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: the roof sign, the title and the settings gear.
        SolidRectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 68
            color: Theme.surface

            SolidRectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 3
                color: Theme.accent
            }

            RowLayout {
                anchors { fill: parent; leftMargin: Theme.margin; rightMargin: 4; bottomMargin: 3 }
                // Four header buttons beside the title: close together, so the title keeps its room.
                spacing: 4

                Picture {
                    source: "icon_taxi"
                    preserveAspect: true
                    Layout.preferredWidth: 70
                    Layout.preferredHeight: 42
                    Layout.rightMargin: 8
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        property string langKey: "app_title"
                        text: "Taxi Meter"
                        color: Theme.text
                        // Beside the header's buttons the title shrinks (down to 15) before it is cut: the
                        // size worked out in C++, where Text.HorizontalFit would lay it out at each size
                        // it tries; the layout sizes it by its full size, as it did that element.
                        readonly property size fullSize: TextFit.lineSize(text, 24, true, 0)
                        font.pixelSize: TextFit.lineFit(text, 24, true, 0, width, 15)
                        font.bold: true
                        Layout.fillWidth: true
                        Layout.preferredWidth: fullSize.width
                        Layout.preferredHeight: fullSize.height
                        elide: Text.ElideRight
                    }
                    // The position's state under the title (set from code): why the distance moves or not.
                    Text {
                        objectName: "txt_location_state"
                        horizontalAlignment: Text.AlignLeft
                        text: "GPS: searching"
                        color: Theme.textDim
                        font.pixelSize: Theme.fontCaption
                        font.bold: true
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                }
                // Shown while the network is away (the connectivity watch).
                Picture {
                    objectName: "emp_offline"
                    visible: false
                    source: "icon_lost_internet"
                    tint: Theme.danger
                    preserveAspect: true
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                }
                // The language list needs the server: shown while online.
                Item {
                    objectName: "emp_online"
                    Layout.preferredWidth: 60
                    Layout.preferredHeight: 60
                    PictureButton {
                        objectName: "btn_show_sel_lang"
                        accessibleName: "Language"
                        anchors.fill: parent
                        iconSource: "icon_lang"
                        iconObjectName: "img_change_icon_lang"
                        iconTint: Theme.accent
                        iconSize: 34
                        fill: "transparent"
                        edge: "transparent"
                    }
                }
                // The maker's other apps, in the header while the screen is wide; upright, under the
                // trip's controls.
                PictureButton {
                    objectName: "btn_app_other"
                    visible: screen.wide
                    accessibleName: "More apps"
                    iconSource: "icon_apps"
                    iconTint: Theme.accent
                    iconSize: 28
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 60
                }
                // Shares the app's own link.
                PictureButton {
                    objectName: "btn_app_share"
                    accessibleName: "Share"
                    iconSource: "icon_share"
                    iconTint: Theme.accent
                    iconSize: 30
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 60
                }
                PictureButton {
                    objectName: "show_map_locations"
                    accessibleName: "Position on the map"
                    iconSource: "icon_map"
                    iconTint: Theme.accent
                    iconSize: 32
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 60
                }
                PictureButton {
                    objectName: "btn_show_setting"
                    accessibleName: "Settings"
                    iconSource: "icon_settings"
                    iconObjectName: "emp_change_color"
                    iconTint: Theme.accent
                    iconSize: 34
                    fill: "transparent"
                    edge: "transparent"
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 60
                }
            }
        }

        GridLayout {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.margin
            columns: screen.wide ? 2 : 1
            rowSpacing: 14
            columnSpacing: 14

            // Side by side, the two columns' widths are set, not taken from what they hold: a label that
            // changes (Begin, Pause, a longer translation) never moves the readouts.
            readonly property real controlsWidth: Math.round(screen.width * 0.36)
            readonly property real readoutsWidth: screen.width - 2 * Theme.margin - columnSpacing - controlsWidth

            // The readouts. Declared in the order C++ addresses them (time, price per km, fare,
            // distance); the grid shows the fare first and largest.
            GridLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: screen.wide ? body.readoutsWidth : -1
                Layout.maximumWidth: screen.wide ? body.readoutsWidth : Number.POSITIVE_INFINITY
                columns: 2
                rowSpacing: 12
                columnSpacing: 10

                DigitWindow {
                    caption: "TIME"
                    captionKey: "caption_time"
                    glyphs: [Glyph { source: "glyph_0" }, Glyph { source: "glyph_0" }, Glyph { source: "glyph_10" }, Glyph { source: "glyph_0" }, Glyph { source: "glyph_0" }, Glyph { source: "glyph_10" }, Glyph { source: "glyph_0" }, Glyph { source: "glyph_0" }]
                    maxScale: 1.15
                    Layout.row: 1
                    Layout.column: 0
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                DigitWindow {
                    caption: "PRICE / KM"
                    captionKey: "caption_price_km"
                    maxScale: 0.8
                    windowHeight: Theme.digitHeight
                    Layout.row: 2
                    Layout.column: 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                }
                DigitWindow {
                    caption: "FARE"
                    captionKey: "caption_fare"
                    captionColor: Theme.accent
                    maxScale: 1.6
                    windowHeight: Theme.digitHeight * 1.6 + 28
                    Layout.row: 0
                    Layout.column: 0
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // The currency beside the fare; a tap opens the list to choose another. Qt Quick's
                    // own items, like IconButton, so the meter screen needs no Controls.
                    Item {
                        id: currencyButton
                        objectName: "btn_show_list_currency"
                        signal clicked()
                        readonly property bool down: currencyTap.containsPress
                        Accessible.role: Accessible.Button
                        Accessible.name: currencyName.text + " " + currencySymbol.text
                        Accessible.onPressAction: currencyButton.clicked()
                        anchors.verticalCenter: parent.verticalCenter
                        x: -8
                        implicitWidth: Math.max(Theme.touch, currencyText.implicitWidth + 16)
                        implicitHeight: Math.max(Theme.touch, currencyText.implicitHeight + 16)
                        width: implicitWidth
                        height: implicitHeight
                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: currencyButton.down ? Theme.surfacePressed : "transparent"
                            border.color: Theme.glassEdge
                            border.width: 1
                        }
                        // A Controls button's content box: 8 px above and below, 10 at the sides.
                        Item {
                            x: 10
                            y: 8
                            width: Math.max(0, parent.width - 20)
                            height: Math.max(0, parent.height - 16)
                            Column {
                                id: currencyText
                                anchors.centerIn: parent
                                spacing: 0
                                // The server names the currency: a long name is cut short rather than
                                // drawn over the fare.
                                Text {
                                    objectName: "txt_icon_fare_currency_symbol"
                                    id: currencySymbol
                                    horizontalAlignment: Text.AlignHCenter
                                    text: "$"
                                    color: Theme.accent
                                    // Shrinks to 120 px (down to 20), sized in C++ as the title is.
                                    readonly property size fullSize: TextFit.lineSize(text, 46, true, 0)
                                    font.pixelSize: TextFit.lineFit(text, 46, true, 0, width, 20)
                                    font.bold: true
                                    width: Math.min(fullSize.width, 120)
                                    height: fullSize.height
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    anchors.horizontalCenter: parent.horizontalCenter
                                }
                                Text {
                                    objectName: "txt_icon_fare_currency_name"
                                    id: currencyName
                                    horizontalAlignment: Text.AlignHCenter
                                    text: "USD"
                                    color: Theme.accent
                                    font.pixelSize: 17
                                    font.bold: true
                                    font.letterSpacing: 1
                                    width: Math.min(implicitWidth, 120)
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    anchors.horizontalCenter: parent.horizontalCenter
                                }
                            }
                        }
                        MouseArea {
                            id: currencyTap
                            anchors.fill: parent
                            onClicked: currencyButton.clicked()
                        }
                    }
                }
                DigitWindow {
                    caption: "DISTANCE KM"
                    captionKey: "caption_distance"
                    glyphs: [Glyph { source: "glyph_0" }, Glyph { source: "glyph_12" }, Glyph { source: "glyph_0" }, Glyph { source: "glyph_0" }]
                    maxScale: 0.8
                    windowHeight: Theme.digitHeight
                    Layout.row: 2
                    Layout.column: 1
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                }
            }

            // Trip controls, in three rows of fixed height whether or not their buttons are shown (Begin is
            // hidden after Stop, Stop comes and goes with the trip), so nothing around them moves.
            ColumnLayout {
                spacing: 14
                Layout.fillWidth: !screen.wide
                Layout.fillHeight: screen.wide
                Layout.preferredWidth: screen.wide ? body.controlsWidth : -1
                Layout.maximumWidth: screen.wide ? body.controlsWidth : Number.POSITIVE_INFINITY

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: screen.wide
                    Layout.preferredHeight: 84

                    IconButton {
                        objectName: "btn_obj_play"
                        accessibleName: "Begin"
                        anchors.fill: parent
                        iconSource: "sp_taxi_play"
                        iconObjectName: "img_btn_play"
                        iconTint: Theme.inkOnAccent
                        iconSize: 38
                        label: "Begin"
                        labelObjectName: "txt_btn_play"
                        labelColor: Theme.inkOnAccent
                        labelSize: 26
                        fill: Theme.accent
                        fillDown: Theme.accentPressed
                        edge: Theme.accentPressed
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 92

                    RowLayout {
                        anchors.fill: parent
                        spacing: 10

                        IconButton {
                            objectName: "btn_obj_stop"
                            accessibleName: "Stop"
                            iconSource: "icon_stop"
                            iconTint: Theme.danger
                            label: "Stop"
                            labelKey: "stop"
                            stacked: true
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                        }
                        IconButton {
                            objectName: "btn_obj_new_guest"
                            accessibleName: "New guest"
                            iconSource: "icon_new_guest"
                            label: "New guest"
                            labelKey: "new_guest"
                            stacked: true
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                        }
                        IconButton {
                            objectName: "btn_obj_print"
                            accessibleName: "Print"
                            iconSource: "icon_print"
                            label: "Print"
                            labelKey: "print"
                            stacked: true
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                        }
                    }
                }

                // The trip history, the price tiers and the maker's other apps, under the trip's own controls.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    IconButton {
                        objectName: "btn_show_history"
                        accessibleName: "Invoice history"
                        iconSource: "icon_history"
                        iconSize: 28
                        label: "Invoice history"
                        labelKey: "driving_history"
                        labelSize: 16
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 64
                    }
                    IconButton {
                        objectName: "btn_show_list_km"
                        accessibleName: "Price per kilometer"
                        iconSource: "icon_currency"
                        iconSize: 28
                        label: "Price per kilometer"
                        labelKey: "price_per_km"
                        labelSize: 16
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 64
                    }
                    // The maker's other apps, here while the screen is upright (the header has no room
                    // left then): a picture-only button, so the two labels keep theirs.
                    PictureButton {
                        objectName: "btn_app_other"
                        visible: !screen.wide
                        accessibleName: "More apps"
                        iconSource: "icon_apps"
                        iconTint: Theme.accent
                        iconSize: 28
                        Layout.preferredWidth: 64
                        Layout.preferredHeight: 64
                    }
                }
            }
        }
    }
}
