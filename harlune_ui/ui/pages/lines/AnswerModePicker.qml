import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Lines

// Who takes a line's calls and, when devices ring first, for how long; `picker` holds the state.
ColumnLayout {
    id: root
    property AnswerPickerState picker: null
    readonly property bool on: root.picker !== null && root.picker.enabled
    spacing: 0
    opacity: root.on ? 1 : 0.6
    enabled: root.on

    Text {
        text: root.picker ? root.picker.words.heading : ""
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    Flickable {
        id: modeScroller
        Layout.fillWidth: true
        Layout.topMargin: 6
        implicitHeight: modes.implicitHeight
        contentWidth: modes.implicitWidth
        contentHeight: modes.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Segmented {
            id: modes
            objectName: "answer-mode"
            width: implicitWidth
            // Right-to-left, the modes start at the right edge like the text above them.
            x: modeScroller.LayoutMirroring.enabled ? Math.max(0, modeScroller.width - width) : 0
            value: root.picker ? root.picker.mode : ""
            items: root.picker ? root.picker.modes : []
            change: value => root.picker.choose(value)
        }
    }
    RowLayout {
        visible: root.picker !== null && root.picker.showRing
        Layout.topMargin: 8
        spacing: 8
        Text {
            objectName: "ring-label"
            text: root.picker ? root.picker.ringLabel : ""
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        TextInputField {
            id: seconds
            objectName: "ring-seconds"
            Layout.preferredWidth: 64
            horizontalAlignment: TextInput.AlignHCenter
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: root.picker ? root.picker.words.ringTime : ""
            text: root.picker ? root.picker.secondsText : ""
            onTextEdited: root.picker.setSecondsText(text)
        }
        Text {
            text: root.picker ? root.picker.words.seconds : ""
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
    }
    Text {
        objectName: "ring-error"
        visible: root.picker !== null && root.picker.showRing && root.picker.error !== ""
        Layout.fillWidth: true
        Layout.topMargin: 4
        horizontalAlignment: Text.AlignLeft
        text: root.picker ? root.picker.error : ""
        color: "#E5484D"
        wrapMode: Text.Wrap
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }
    Muted {
        objectName: "answer-summary"
        visible: root.picker !== null && root.picker.showSummary
        Layout.fillWidth: true
        Layout.topMargin: 4
        size: 12
        textFormat: Text.PlainText
        // Set, so a right-to-left layout turns it round like the modes above.
        horizontalAlignment: Text.AlignLeft
        text: root.picker ? root.picker.summary : ""
    }
    Muted {
        objectName: "answer-paired"
        visible: root.picker !== null && root.picker.showSummary && root.picker.showRing
        Layout.fillWidth: true
        size: 12
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        text: root.picker ? root.picker.pairedText : ""
    }
}
