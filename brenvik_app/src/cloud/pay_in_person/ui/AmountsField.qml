import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A field of the amount dialogs: its label, the input behind a fixed prefix, which runs left to right even
// in Persian, a help line and the error under it. `key` names the input; its parts are key + "-label",
// "-prefix", "-help" and "-error".
ColumnLayout {
    id: root
    property string key: ""
    property string label: ""
    property string help: ""
    property string prefix: ""
    property string error: ""
    property string placeholder: ""
    property int inputHints: Qt.ImhFormattedNumbersOnly
    property bool large: false
    property alias input: input
    // A person changed the text (not the program).
    signal edited()
    signal accepted()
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
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: input.implicitHeight
        color: Theme.theme.inputFill
        radius: Theme.theme.inputRadius
        border.width: input.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: root.error !== "" ? Theme.colors.redInk
                                        : input.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        // Numbers read left to right in every language.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            spacing: 0
            Text {
                objectName: root.key + "-prefix"
                text: root.prefix
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font: input.font
            }
            TextField {
                id: input
                objectName: root.key
                Layout.fillWidth: true
                leftPadding: 0
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                color: Theme.colors.ink
                placeholderText: root.placeholder
                placeholderTextColor: Theme.theme.inputHint
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.plex
                font.pointSize: (root.large ? 18 : 13.5) * Theme.pt
                font.weight: root.large ? Font.Bold : Font.Normal
                inputMethodHints: root.inputHints
                Accessible.name: root.label
                background: null
                onTextEdited: root.edited()
                onAccepted: root.accepted()
            }
        }
    }
    Muted {
        objectName: root.key + "-help"
        visible: root.help !== ""
        Layout.fillWidth: true
        Layout.topMargin: 5
        size: 12
        horizontalAlignment: Text.AlignLeft
        text: root.help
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
