import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// A drawn sketch of the business's home page and menu in the chosen style's colours, corners and face.
Rectangle {
    id: root
    property string name: ""
    property string tagline: ""
    property string accent: ""
    property string logo: ""
    property string cover: ""
    property string currency: "£"
    property string styleId: ""
    property var dishes: []
    property var features: []
    readonly property alias look: sketch
    objectName: "site-preview"
    color: sketch.background
    implicitHeight: column.implicitHeight

    SiteSketch {
        id: sketch
        styleId: root.styleId
        accent: root.accent
        dishes: root.dishes
        currency: root.currency
    }

    component Heading: Text {
        color: sketch.ink
        font.weight: Font.Bold
        font.family: sketch.serif ? "serif" : Qt.application.font.family
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        // Header bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 52
            color: sketch.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: sketch.line
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 10
                Image {
                    objectName: "sketch-logo"
                    visible: root.logo !== ""
                    Layout.preferredHeight: 28
                    Layout.preferredWidth: 28 * Math.max(1, implicitWidth) / Math.max(1, implicitHeight)
                    source: root.logo !== "" ? "data:image/png;base64," + root.logo : ""
                    fillMode: Image.PreserveAspectFit
                }
                Heading {
                    objectName: "sketch-name"
                    Layout.fillWidth: true
                    text: root.name
                    font.pixelSize: 18
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    objectName: "sketch-order"
                    implicitWidth: orderText.implicitWidth + 24
                    implicitHeight: 30
                    radius: sketch.radius
                    color: sketch.accentColour
                    Text {
                        id: orderText
                        anchors.centerIn: parent
                        text: "Order"
                        color: sketch.onAccent
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        // Hero.
        Rectangle {
            objectName: "sketch-hero"
            Layout.fillWidth: true
            implicitHeight: 150
            color: Qt.rgba(sketch.accentColour.r, sketch.accentColour.g, sketch.accentColour.b, 0.25)
            clip: true
            Image {
                anchors.fill: parent
                visible: root.cover !== ""
                source: root.cover !== "" ? "data:image/png;base64," + root.cover : ""
                fillMode: Image.PreserveAspectCrop
            }
            Rectangle {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 14
                // The line's unwrapped width, measured apart: its own follows the width it is given.
                width: Math.min(heroWidth.implicitWidth + 16, parent.width - 28)
                height: heroText.implicitHeight + 8
                radius: 4
                color: root.cover !== "" ? Qt.rgba(0, 0, 0, 0.45) : "transparent"
                Heading {
                    id: heroText
                    objectName: "sketch-hero-text"
                    x: 8
                    y: 4
                    width: parent.width - 16
                    text: root.tagline !== "" ? root.tagline : root.name
                    color: root.cover !== "" ? "white" : sketch.ink
                    font.pixelSize: 20
                }
                NaturalWidth {
                    id: heroWidth
                    of: heroText
                }
            }
        }

        // Feature chips.
        Flow {
            objectName: "sketch-features"
            visible: root.features.length > 0
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 6
            Repeater {
                model: root.features
                Rectangle {
                    required property string modelData
                    width: chipText.implicitWidth + 16
                    height: chipText.implicitHeight + 8
                    radius: sketch.radius
                    color: sketch.surface
                    border.width: 1
                    border.color: sketch.line
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: modelData
                        color: sketch.ink
                        font.pointSize: 11.5 * Theme.pt
                    }
                }
            }
        }

        // Menu.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 8
            Heading {
                text: "Menu"
                font.pixelSize: 18
            }
            Text {
                objectName: "sketch-no-menu"
                visible: root.dishes.length === 0
                text: "Your menu goes here once you add it."
                color: sketch.muted
                wrapMode: Text.Wrap
            }
            Repeater {
                model: sketch.sections
                ColumnLayout {
                    id: section
                    required property var modelData
                    required property int index
                    objectName: "sketch-category-" + index
                    Layout.fillWidth: true
                    spacing: 6
                    Heading {
                        text: section.modelData.title
                        color: sketch.accentColour
                        font.pixelSize: 14
                    }
                    Repeater {
                        model: section.modelData.dishes
                        Rectangle {
                            id: box
                            required property var modelData
                            objectName: "sketch-dish"
                            Layout.fillWidth: true
                            implicitHeight: dishRow.implicitHeight + 16
                            radius: sketch.radius
                            color: sketch.surface
                            border.width: 1
                            border.color: sketch.line
                            RowLayout {
                                id: dishRow
                                x: 10
                                y: 8
                                width: box.width - 20
                                spacing: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        objectName: "sketch-dish-name"
                                        Layout.fillWidth: true
                                        text: box.modelData.name
                                        color: sketch.ink
                                        font.weight: Font.DemiBold
                                        wrapMode: Text.Wrap
                                    }
                                    Text {
                                        visible: box.modelData.description !== ""
                                        Layout.fillWidth: true
                                        text: box.modelData.description
                                        color: sketch.muted
                                        font.pixelSize: 12
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 4
                                        elide: Text.ElideRight
                                    }
                                }
                                Text {
                                    objectName: "sketch-dish-price"
                                    Layout.alignment: Qt.AlignTop
                                    text: box.modelData.price
                                    color: sketch.ink
                                    font.weight: Font.Bold
                                }
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "sketch-more"
                visible: sketch.moreLine !== ""
                text: sketch.moreLine
                color: sketch.muted
            }
        }
    }
}
