import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One labelled input of an onboarding step. Read-only (still selectable) when the details may not change;
// with more than one line it grows from `lines` to `lines` + 4. The input's name is `key`.
ColumnLayout {
    id: root
    property string label: ""
    property string hint: ""
    property string key: ""
    property int lines: 1
    // "", "email" or "phone".
    property string type: ""
    property bool readOnly: false
    property string text: ""
    signal edited(string text)
    spacing: 0

    Field {
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        label: root.label
        TextInputField {
            visible: root.lines <= 1
            objectName: root.lines <= 1 ? root.key : ""
            Layout.fillWidth: true
            text: root.text
            placeholderText: root.hint
            readOnly: root.readOnly
            selectByMouse: true
            inputMethodHints: root.type === "email" ? Qt.ImhEmailCharactersOnly
                            : root.type === "phone" ? Qt.ImhDialableCharactersOnly : Qt.ImhNone
            onTextEdited: root.edited(text)
        }
        TextArea {
            id: area
            visible: root.lines > 1
            objectName: root.lines > 1 ? root.key : ""
            Layout.fillWidth: true
            readonly property real lineHeight: fontMetrics.height
            // The field's column reads implicit sizes, not layout hints.
            implicitHeight: Math.min(Math.max(contentHeight, root.lines * lineHeight),
                                     (root.lines + 4) * lineHeight) + topPadding + bottomPadding
            text: root.text
            placeholderText: root.hint
            readOnly: root.readOnly
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: Theme.colors.ink
            placeholderTextColor: Theme.theme.inputHint
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            padding: 10
            onTextChanged: if (text !== root.text) root.edited(text)
            FontMetrics {
                id: fontMetrics
                font: area.font
            }
            background: Rectangle {
                color: Theme.theme.inputFill
                radius: Theme.theme.inputRadius
                border.width: area.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                border.color: area.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
            }
        }
    }
}
