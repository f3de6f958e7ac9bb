import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The on-screen look of a ticket: a white card about as wide as the paper, in a monospaced font, centred
// in the space it gets. The rows come measured from the preview model.
Item {
    id: root
    required property var preview
    implicitWidth: card.width + 16
    implicitHeight: card.height + 16
    visible: root.preview.hasTicket

    // A soft shadow (black at 20 %, 8 blur, 2 down), drawn as a few widening rings.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: card.x - spread
            y: card.y + 2 - spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: 3 + spread
            color: Qt.rgba(0, 0, 0, 0.2 / 4 * (4 - index) / 2.5)
        }
    }
    Rectangle {
        id: card
        objectName: "ticket-preview"
        x: (root.width - width) / 2
        y: 8
        width: root.preview.cardWidth
        height: lines.implicitHeight + 16 + 22
        radius: 3
        color: "#ffffff"
        ColumnLayout {
            id: lines
            x: 14
            y: 16
            width: card.width - 28
            spacing: 0
            Repeater {
                model: root.preview.rows
                delegate: Loader {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "ticket-row-" + index
                    Layout.fillWidth: true
                    sourceComponent: row.modelData.kind === "gap" ? gapRow
                                   : row.modelData.kind === "rule" ? ruleRow
                                   : row.modelData.kind === "pair" ? pairRow : textRow
                    Component {
                        id: gapRow
                        Item { implicitHeight: row.modelData.height }
                    }
                    Component {
                        id: ruleRow
                        Item {
                            implicitHeight: row.modelData.thickness + 10
                            Rectangle { y: 5; width: parent.width; height: row.modelData.thickness; color: "#111111" }
                        }
                    }
                    Component {
                        id: pairRow
                        RowLayout {
                            spacing: 12
                            TicketText {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                text: row.modelData.left
                                size: row.modelData.size
                                weight: row.modelData.weight
                            }
                            TicketText {
                                Layout.alignment: Qt.AlignTop
                                text: row.modelData.right
                                size: row.modelData.size
                                weight: row.modelData.weight
                            }
                        }
                    }
                    Component {
                        id: textRow
                        Item {
                            implicitHeight: text.implicitHeight
                            TicketText {
                                id: text
                                x: row.modelData.indent || 0
                                width: parent.width - x
                                text: row.modelData.text
                                size: row.modelData.size
                                weight: row.modelData.weight
                                horizontalAlignment: row.modelData.align === "center" ? Text.AlignHCenter
                                                   : row.modelData.align === "end" ? Text.AlignRight : Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
    }
}
