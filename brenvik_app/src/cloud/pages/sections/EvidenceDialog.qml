import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// What the engine keeps of a delivery's hand-over, as plain lines.
Popup {
    id: root
    property var home: null
    readonly property var evidence: root.home ? root.home.evidence : ({})
    objectName: "evidence-dialog"
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    visible: root.evidence.open === true
    width: parent ? Math.min(parent.width - 32, 480) : 480
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(16, (parent.height - height) / 3) : 0
    padding: 20
    onClosed: root.home.closeEvidence()
    background: Rectangle {
        color: Theme.colors.surface
        radius: 14
        border.color: Theme.colors.lineColor
    }
    contentItem: ColumnLayout {
        spacing: 8
        Text {
            text: root.evidence.title || ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(17)
        }
        Repeater {
            model: root.evidence.lines || []
            Text {
                required property var modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: Theme.colors.ink
                font.family: Theme.plex
            }
        }
        Btn {
            objectName: "evidence-close"
            label: root.evidence.close || ""
            press: function() { root.home.closeEvidence() }
        }
    }
}
