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
    // Or the text of a model's row (a QModelIndex) and role, read as the row changes: a streamed answer then
    // never passes through script properties.
    property alias source: blocks.source
    property alias sourceRole: blocks.sourceRole
    readonly property alias empty: blocks.empty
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

    // What a row draws beside its text, made only for the kinds that have it (a row's Loader is `parent`):
    // a new row of a growing paragraph makes one text edit and an idle loader, nothing else.
    Component {
        id: markerPart
        Item {
            readonly property Item part: parent
            implicitHeight: marker.implicitHeight
            // Anchors follow the reading direction, so the marker leads in Persian too.
            Text {
                id: marker
                anchors.left: parent.left
                anchors.leftMargin: parent.part.inset
                y: 2
                width: 18
                horizontalAlignment: Text.AlignLeft // mirrored with the layout
                text: parent.part.marker
                color: root.color
                font.family: Theme.plex
                font.pointSize: root.baseSize * Theme.pt
                font.weight: Font.Bold
            }
        }
    }
    Component {
        id: quotePart
        Item {
            Rectangle {
                anchors.left: parent.left
                width: 3
                height: parent.height
                color: Theme.alpha(root.hasColor ? root.styleColor : "#9E9E9E", 0.4)
            }
        }
    }
    Component {
        id: rulePart
        Item {
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Theme.alpha(root.hasColor ? root.styleColor : Theme.theme.divider, 0.3)
            }
        }
    }
    Component {
        id: codePart
        Item {
            id: codeItem
            readonly property Item part: parent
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
                        text: codeItem.part.code
                        color: root.color
                        font.family: "monospace"
                        font.pointSize: codeItem.part.size * Theme.pt
                    }
                }
            }
        }
    }
    Component {
        id: tablePart
        Flickable {
            id: tableFlick
            readonly property Item part: parent
            implicitHeight: tableGrid.implicitHeight + 9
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
                columns: Math.max(1, tableFlick.part.columns)
                columnSpacing: 0
                rowSpacing: 0
                Repeater {
                    model: tableFlick.part.cells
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

    Repeater {
        model: blocks
        // Every row is one text edit, whatever its kind: the row's rich text goes straight into the edit's own
        // text (`required text`), so a streamed piece makes no script string, and a new row makes no more than
        // this item and its idle loader.
        RichLine {
            id: block
            required property int index
            required property string kind
            required text
            required size
            required property string marker
            required property int inset
            required property string code
            required property bool header
            required property int columns
            required property var cells
            // The room before the text: a list item's marker, a quote's bar. Paddings do not follow the reading
            // direction, so they are swapped in Persian.
            readonly property real lead: block.kind === "item" ? block.inset + 18 : block.kind === "quote" ? 13 : 0
            readonly property real partHeight: part.item ? part.item.implicitHeight : 0
            // Rows without text take their part's height; rows with text their text's (the height left unset).
            readonly property real fixedHeight: block.kind === "rule" ? 16
                                              : block.kind === "space" ? 8
                                              : block.kind === "code" || block.kind === "table" ? block.partHeight
                                              : -1
            width: root.width
            height: block.fixedHeight >= 0 ? block.fixedHeight : undefined
            leftPadding: block.LayoutMirroring.enabled ? 0 : block.lead
            rightPadding: block.LayoutMirroring.enabled ? block.lead : 0
            topPadding: block.kind === "heading" ? 4 : block.kind === "item" ? 2 : 0
            // A list item is as tall as its marker or its text, whichever is taller, with 2 above and below.
            bottomPadding: block.kind === "heading" ? 2
                         : block.kind === "item" ? 2 + Math.max(0, block.partHeight - block.contentHeight) : 0
            font.weight: block.kind === "heading" ? Font.Bold : Font.Normal
            font.italic: block.kind === "quote"
            // A growing paragraph is cut at its lines, so each piece lays out its last lines only.
            onLineCountChanged: blocks.laidOut(block.index, block)

            Loader {
                id: part
                readonly property int inset: block.inset
                readonly property string marker: block.marker
                readonly property string code: block.code
                readonly property real size: block.size
                readonly property int columns: block.columns
                readonly property var cells: block.cells
                width: block.width
                height: block.height
                sourceComponent: {
                    switch (block.kind) {
                    case "item": return markerPart
                    case "quote": return quotePart
                    case "rule": return rulePart
                    case "code": return codePart
                    case "table": return tablePart
                    }
                    return null
                }
            }
        }
    }
}
