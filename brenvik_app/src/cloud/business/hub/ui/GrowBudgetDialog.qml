import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The body of the monthly cap's dialog: one amount field, empty for no cap. "Save" closes it once the
// section took the text; a text that is no amount keeps it open with a line saying so.
ColumnLayout {
    id: root
    property QtObject section: null
    property Item context: null
    property var words: ({})
    property string start: ""
    property var hubPage: null
    property string problem: ""
    spacing: 12

    function save() {
        root.problem = root.section.save(cap.text, root.context)
        if (root.problem === "" && root.hubPage)
            root.hubPage.close()
    }

    Text {
        objectName: "budget-dialog-title"
        Layout.fillWidth: true
        text: root.words.capTitle || ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(18)
    }
    TextInputField {
        id: cap
        objectName: "budget-cap"
        Layout.fillWidth: true
        focus: true
        text: root.start
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
        Accessible.name: root.words.capTitle || ""
        Component.onCompleted: cap.forceActiveFocus()
    }
    Muted {
        Layout.fillWidth: true
        size: 12.5
        wrapMode: Text.Wrap
        maximumLineCount: 6
        horizontalAlignment: Text.AlignLeft
        text: root.words.capHelp || ""
    }
    Text {
        objectName: "budget-problem"
        visible: root.problem !== ""
        Layout.fillWidth: true
        text: root.problem
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Item { Layout.fillWidth: true }
        Btn {
            objectName: "budget-cancel"
            kind: "ghost"
            label: root.words.cancel || ""
            press: () => root.hubPage && root.hubPage.close()
        }
        Btn {
            objectName: "budget-save"
            kind: "primary"
            label: root.words.save || ""
            press: root.save
        }
    }
}
