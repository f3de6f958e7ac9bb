import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One line of a live transcript: a centred note, or a bubble on the caller's side (the start) or the AI's.
Item {
    id: root
    property var bubble: ({})
    readonly property bool note: root.bubble.note === true
    readonly property bool caller: root.bubble.caller === true
    objectName: "live-bubble"
    implicitHeight: root.note ? noteText.implicitHeight : box.height

    Muted {
        id: noteText
        objectName: "live-note"
        visible: root.note
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        text: root.bubble.noteText || ""
        textFormat: Text.PlainText
    }
    Rectangle {
        id: box
        visible: !root.note
        readonly property real inner: Math.min(Math.max(Math.ceil(label.implicitWidth) + 2, Math.ceil(measure.advanceWidth) + 2), Math.min(560, root.width) - 24)
        width: inner + 24
        height: content.implicitHeight + 16
        // The caller keeps the start side: left, or right when the view reads right to left.
        x: root.caller !== root.LayoutMirroring.enabled ? 0 : root.width - width
        radius: 10
        color: root.caller ? Theme.colors.blueSoft : Theme.colors.greenSoft
        // The words' one-line width: the bubble is only as wide as it needs.
        TextMetrics {
            id: measure
            font: words.font
            text: words.text
        }
        ColumnLayout {
            id: content
            x: 12
            y: 8
            width: box.inner
            spacing: 3
            Muted {
                id: label
                objectName: "live-bubble-label"
                Layout.fillWidth: true
                size: 11
                wrapMode: Text.NoWrap
                text: root.bubble.label || ""
                textFormat: Text.PlainText
            }
            Text {
                id: words
                objectName: "live-bubble-text"
                Layout.fillWidth: true
                text: root.bubble.text || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.italic: root.bubble.italic === true
                color: root.bubble.italic === true ? Theme.colors.inkMuted : Theme.colors.ink
            }
        }
    }
}
