import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview

// A miniature home page drawn in one style preset's colours, corners, buttons, cards and heading face.
Rectangle {
    id: root
    property string styleId: ""
    property string accent: ""
    property string name: ""
    property string verb: "Order"
    readonly property PresetLook look: look

    objectName: "preset-preview-" + root.styleId
    implicitHeight: 150
    color: look.background
    border.color: look.line
    border.width: 1
    radius: 8
    clip: true

    PresetLook {
        id: look
        styleId: root.styleId
        accent: root.accent
        name: root.name
        verb: root.verb
    }

    component Head: Text {
        property real size: 9
        textFormat: Text.PlainText
        color: look.ink
        font.family: look.headSerif ? "serif" : Theme.plex
        font.pointSize: size * Theme.pt
        font.weight: look.headWeight
        font.letterSpacing: look.headSpacing
        lineHeight: look.headLineHeight
        elide: Text.ElideRight
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }

    component SmallButton: Rectangle {
        property alias text: label.text
        property int lines: 1
        color: look.accentColour
        radius: Math.min(look.buttonRadius, height / 2)
        implicitWidth: label.implicitWidth + 10
        implicitHeight: label.implicitHeight + 5
        Text {
            id: label
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            color: look.onAccent
            font.family: Theme.plex
            font.pointSize: 7.5 * Theme.pt
            font.weight: Font.Bold
            fontSizeMode: parent.lines === 1 ? Text.HorizontalFit : Text.FixedSize
            minimumPointSize: 4
            wrapMode: parent.lines === 1 ? Text.NoWrap : Text.Wrap
            maximumLineCount: parent.lines
            elide: Text.ElideRight
        }
    }

    component DishTile: Item {
        id: tile
        property string dish: ""
        property string price: ""
        property int hue: 0
        implicitHeight: 28
        // A soft shadow under elevated cards: two translucent layers stand in for the blur.
        Rectangle {
            visible: look.tileShadow
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: look.tileRadius + 1
            color: "#14101828"
        }
        Rectangle {
            visible: look.tileShadow
            anchors.fill: parent
            anchors.margins: -1
            anchors.topMargin: 1
            anchors.bottomMargin: -3
            radius: look.tileRadius + 2
            color: "#0A101828"
        }
        Rectangle {
            objectName: "preset-tile-" + tile.hue
            anchors.fill: parent
            color: look.tileColour
            radius: look.tileRadius
            border.width: look.tileBorder ? 1 : 0
            border.color: look.line
            readonly property bool shadow: look.tileShadow
            RowLayout {
                anchors.fill: parent
                anchors.margins: 3
                spacing: 5
                Rectangle {
                    objectName: "preset-swatch-" + tile.hue
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    radius: look.swatchRadius
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: look.swatchStart(tile.hue) }
                        GradientStop { position: 1; color: look.swatchEnd(tile.hue) }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        text: tile.dish
                        textFormat: Text.PlainText
                        color: look.ink
                        font.family: Theme.plex
                        font.pointSize: 8.5 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        text: tile.price
                        textFormat: Text.PlainText
                        color: look.ink
                        font.family: Theme.plex
                        font.pointSize: 8.5 * Theme.pt
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 4
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        Rectangle {
            objectName: "preset-bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 22
            color: look.barColour
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 7
                anchors.rightMargin: 7
                spacing: 6
                Head {
                    objectName: "preset-bar-name"
                    Layout.fillWidth: true
                    Layout.maximumHeight: 22
                    size: 9
                    text: look.nameText
                }
                SmallButton {
                    objectName: "preset-bar-order"
                    Layout.maximumWidth: 44
                    Layout.preferredHeight: 14
                    text: look.orderText
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: look.line
            }
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                objectName: "preset-hero"
                width: parent.width
                height: body.height * 5 / 9
                // A warm gradient stands in for a photo.
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#6B4F3A" }
                    GradientStop { position: 1; color: "#2B2420" }
                }
                Rectangle {
                    objectName: "preset-hero-shade"
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: look.shadeTop }
                        GradientStop { position: 1; color: look.shadeBottom }
                    }
                }
                ColumnLayout {
                    objectName: "preset-hero-content"
                    readonly property bool centred: look.heroCentred
                    x: centred ? (parent.width - width) / 2 : 8
                    y: centred ? (parent.height - height) / 2 : parent.height - height - 7
                    width: parent.width - 16
                    spacing: 4
                    Head {
                        objectName: "preset-hero-name"
                        Layout.fillWidth: true
                        horizontalAlignment: parent.centred ? Text.AlignHCenter : Text.AlignLeft
                        size: 15
                        color: "white"
                        text: look.nameText
                    }
                    SmallButton {
                        objectName: "preset-hero-order"
                        Layout.alignment: parent.centred ? Qt.AlignHCenter : Qt.AlignLeft
                        Layout.maximumWidth: parent.width
                        lines: 2
                        text: look.heroButtonText
                    }
                }
            }

            ColumnLayout {
                objectName: "preset-menu"
                y: body.height * 5 / 9 + 4
                x: 8
                width: parent.width - 16
                spacing: 3
                Head {
                    objectName: "preset-menu-title"
                    Layout.fillWidth: true
                    size: 9.5
                    maximumLineCount: 1
                    text: look.menuText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    DishTile {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        dish: "Signature dish"
                        price: "12.50"
                        hue: 18
                    }
                    DishTile {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        dish: "House special"
                        price: "9.00"
                        hue: 95
                    }
                }
                Rectangle {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 2
                    color: look.barUnderTiles
                }
            }
        }
    }
}
