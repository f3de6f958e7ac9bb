import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// One report: its title (with the remove button for a saved one), the total, the engine's error, then the
// rows as a chart or a list, or the empty text. The card's texts come worded from the reports state.
Rectangle {
    id: root
    property var card: ({})
    property var words: ({})
    property bool busy: false
    property bool rightToLeft: false
    property var remove: null
    objectName: root.card.key || ""
    radius: 14
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor
    implicitHeight: body.implicitHeight + 32

    ColumnLayout {
        id: body
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.bold: true
                wrapMode: Text.Wrap
                color: Theme.colors.ink
            }
            Btn {
                objectName: (root.card.key || "") + "-remove"
                visible: root.card.index !== undefined && root.card.index >= 0
                iconName: "delete"
                kind: "ghost"
                small: true
                enabled: !root.busy
                Accessible.name: root.words.remove || ""
                press: function() { if (root.remove) root.remove(root.card.index) }
            }
        }
        Text {
            text: root.card.total || ""
            textFormat: Text.PlainText
            font.pixelSize: 28
            font.bold: true
            color: Theme.colors.ink
        }
        Text {
            visible: (root.card.error || "") !== ""
            Layout.fillWidth: true
            text: root.card.error || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
        }
        ReportChart {
            visible: root.card.form === "chart"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.preferredHeight: implicitHeight
            rows: root.card.form === "chart" ? root.card.rows : []
            axis: root.card.axis || []
            primary: Theme.accent.accentPrimary
            textColor: Theme.colors.ink
            mutedColor: Theme.colors.inkMuted
            rightToLeft: root.rightToLeft
            fontFamily: root.rightToLeft ? "Noto Sans Arabic" : ""
        }
        Repeater {
            model: root.card.form === "table" ? root.card.rows : []
            RowLayout {
                required property var modelData
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                }
                Text {
                    text: modelData.valueText
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                }
            }
        }
        Text {
            visible: root.card.empty === true
            text: root.words.empty || ""
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
        }
    }
}
