import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Markdown

// Draws a model's Markdown answer; every rule lives in MarkdownModel, this only lays the blocks out.
Column {
    id: root
    property alias text: blocks.text
    property alias baseSize: blocks.baseSize
    // The base style's colour; without one, text and tints use the theme's on-surface colour.
    property var styleColor: undefined
    readonly property bool hasColor: root.styleColor !== undefined
    readonly property color color: root.hasColor ? root.styleColor : Theme.theme.onSurface
    readonly property color tint: root.color
    spacing: 0

    MarkdownModel {
        id: blocks
        lineWidth: root.width
    }

    component RichLine: TextEdit {
        property real size: root.baseSize
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        color: root.color
        font.family: Theme.plex
        font.pointSize: size * Theme.pt
    }

    Repeater {
        model: blocks
        Loader {
            id: block
            required property int index
            required property string kind
            required property string html
            required property real size
            required property string marker
            required property int inset
            required property string code
            required property bool header
            required property int columns
            required property var cells
            width: root.width
            sourceComponent: {
                switch (block.kind) {
                case "heading": return heading
                case "item": return item
                case "rule": return rule
                case "quote": return quote
                case "code": return code
                case "table": return table
                case "space": return space
                }
                return paragraph
            }
            Component {
                id: paragraph
                RichLine {
                    id: paragraphText
                    width: block.width
                    text: block.html
                    // A growing paragraph is cut at its lines, so each piece lays out its last lines only.
                    onLineCountChanged: blocks.laidOut(block.index, paragraphText)
                }
            }
            Component {
                id: heading
                RichLine {
                    width: block.width
                    topPadding: 4
                    bottomPadding: 2
                    size: block.size
                    font.weight: Font.Bold
                    text: block.html
                }
            }
            Component {
                id: item
                // Anchors follow the reading direction, so the marker leads in Persian too.
                Item {
                    width: block.width
                    implicitHeight: Math.max(marker.implicitHeight, itemText.implicitHeight) + 4
                    Text {
                        id: marker
                        anchors.left: parent.left
                        anchors.leftMargin: block.inset
                        y: 2
                        width: 18
                        horizontalAlignment: Text.AlignLeft // mirrored with the layout
                        text: block.marker
                        color: root.color
                        font.family: Theme.plex
                        font.pointSize: root.baseSize * Theme.pt
                        font.weight: Font.Bold
                    }
                    RichLine {
                        id: itemText
                        anchors.left: marker.right
                        anchors.right: parent.right
                        y: 2
                        text: block.html
                    }
                }
            }
            Component {
                id: rule
                Item {
                    width: block.width
                    height: 16
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Theme.alpha(root.hasColor ? root.styleColor : Theme.theme.divider, 0.3)
                    }
                }
            }
            Component {
                id: quote
                Item {
                    width: block.width
                    implicitHeight: quoteText.implicitHeight
                    Rectangle {
                        anchors.left: parent.left
                        width: 3
                        height: parent.height
                        color: Theme.alpha(root.hasColor ? root.styleColor : "#9E9E9E", 0.4)
                    }
                    RichLine {
                        id: quoteText
                        anchors.left: parent.left
                        anchors.leftMargin: 13
                        anchors.right: parent.right
                        font.italic: true
                        text: block.html
                    }
                }
            }
            Component {
                id: code
                Item {
                    width: block.width
                    implicitHeight: codeBox.height + 8
                    Rectangle {
                        id: codeBox
                        y: 4
                        width: parent.width
                        height: codeFlick.height + 20
                        radius: 8
                        color: Theme.alpha(root.tint, 0.08)
                        Flickable {
                            id: codeFlick
                            x: 10
                            y: 10
                            width: parent.width - 20
                            height: codeText.implicitHeight
                            contentWidth: codeText.implicitWidth
                            flickableDirection: Flickable.HorizontalFlick
                            clip: true
                            TextEdit {
                                id: codeText
                                readOnly: true
                                selectByMouse: true
                                textFormat: TextEdit.PlainText
                                text: block.code
                                color: root.color
                                font.family: "monospace"
                                font.pointSize: block.size * Theme.pt
                            }
                        }
                    }
                }
            }
            Component {
                id: table
                Flickable {
                    id: tableFlick
                    width: block.width
                    height: tableGrid.implicitHeight + 9
                    contentWidth: tableGrid.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Rectangle {
                        y: 4
                        x: tableGrid.x
                        width: tableGrid.implicitWidth
                        height: 1
                        color: Theme.alpha(root.tint, 0.3)
                    }
                    // Columns take the width of their widest cell; lines run between rows only.
                    GridLayout {
                        id: tableGrid
                        y: 5
                        x: LayoutMirroring.enabled ? Math.max(0, tableFlick.width - implicitWidth) : 0
                        columns: Math.max(1, block.columns)
                        columnSpacing: 0
                        rowSpacing: 0
                        Repeater {
                            model: block.cells
                            Rectangle {
                                required property var modelData
                                Layout.fillWidth: true
                                implicitWidth: cell.implicitWidth
                                implicitHeight: cell.implicitHeight + 1
                                color: modelData.header ? Theme.alpha(root.tint, 0.08) : "transparent"
                                RichLine {
                                    id: cell
                                    wrapMode: TextEdit.NoWrap
                                    leftPadding: 8
                                    rightPadding: 8
                                    topPadding: 5
                                    bottomPadding: 5
                                    text: parent.modelData.html
                                }
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 1
                                    color: Theme.alpha(root.tint, 0.3)
                                }
                            }
                        }
                    }
                }
            }
            Component {
                id: space
                Item { width: block.width; height: 8 }
            }
        }
    }
}
