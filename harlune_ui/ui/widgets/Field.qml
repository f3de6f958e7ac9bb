import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A labelled form input; the input is the child, a hint goes under it.
ColumnLayout {
    id: root
    property string label: ""
    property string hint: ""
    property string buttonLabel: ""
    property var buttonPress: null
    default property alias input: inputSlot.data
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            // Set, not implied, so a right-to-left layout turns it round whatever the label's language.
            horizontalAlignment: Text.AlignLeft
            text: root.label
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Btn {
            visible: root.buttonLabel !== ""
            objectName: "field-button"
            kind: "ghost"
            small: true
            label: root.buttonLabel
            press: root.buttonPress
        }
    }
    StretchColumn {
        id: inputSlot
        Layout.fillWidth: true
        Layout.topMargin: 6
    }
    Muted {
        visible: root.hint !== ""
        Layout.fillWidth: true
        Layout.topMargin: 5
        size: 12
        horizontalAlignment: Text.AlignLeft
        text: root.hint
    }
}
