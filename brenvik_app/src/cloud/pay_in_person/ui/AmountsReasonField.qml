import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// A reason of up to two lines and at most `maxLength` characters, with an optional counter and the error
// under it. `key` names the text area; its parts are key + "-label", "-counter" and "-error".
ColumnLayout {
    id: root
    property string key: ""
    property string label: ""
    property string error: ""
    property string wording: "en"
    property int maxLength: 600
    property bool counted: true
    property bool submitsOnEnter: false
    property alias input: area
    signal edited()
    signal submitted()
    spacing: 0

    Text {
        objectName: root.key + "-label"
        visible: root.label !== ""
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        text: root.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(lines.height, Math.min(area.contentHeight, 2 * lines.height))
                                + area.topPadding + area.bottomPadding
        FontMetrics {
            id: lines
            font: area.font
        }
        TextArea {
            id: area
            // What the limit last let through: an edit past it falls back to this.
            property string admitted: ""
            objectName: root.key
            color: Theme.colors.ink
            wrapMode: TextEdit.Wrap
            horizontalAlignment: Text.AlignLeft
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            Accessible.name: root.label
            Keys.onReturnPressed: (event) => {
                if (root.submitsOnEnter)
                    root.submitted()
                else
                    event.accepted = false
            }
            Keys.onEnterPressed: (event) => {
                if (root.submitsOnEnter)
                    root.submitted()
                else
                    event.accepted = false
            }
            onTextChanged: {
                if (area.text === area.admitted)
                    return
                const kept = DialogRules.admit(area.admitted, area.text, root.maxLength)
                if (kept !== area.text) {
                    const cursor = area.cursorPosition - (area.text.length - kept.length)
                    area.admitted = kept
                    area.text = kept
                    area.cursorPosition = Math.max(0, Math.min(cursor, kept.length))
                } else {
                    area.admitted = kept
                }
                root.edited()
            }
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: area.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: root.error !== "" ? Theme.colors.redInk
                                                : area.activeFocus ? Theme.theme.inputFocusBorder
                                                                   : Theme.theme.inputBorder
            }
        }
    }
    Text {
        objectName: root.key + "-counter"
        visible: root.counted
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: DialogRules.counter(root.wording, area.length, root.maxLength)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }
    Text {
        objectName: root.key + "-error"
        visible: root.error !== ""
        Layout.fillWidth: true
        Layout.topMargin: 5
        text: root.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }
}
