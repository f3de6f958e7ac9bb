import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The body of the dialog that sets up or changes a place's loyalty programme. Its fields start from `start`
// (LoyaltySectionState.dialogStart); "Save" closes it only when the section took the fields.
ColumnLayout {
    id: root
    property QtObject section: null
    property Item context: null
    property var words: ({})
    property string placeId: ""
    property var start: ({})
    property var hubPage: null
    property string problem: ""
    property bool active: root.start.active !== false
    spacing: 12

    component AmountInput: TextInputField {
        Layout.fillWidth: true
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
    }

    function save() {
        root.problem = root.section.save(root.placeId, {
            "every": every.text, "reward": reward.text, "least": least.text, "days": days.text,
            "active": root.active
        }, root.context)
        if (root.problem === "" && root.hubPage)
            root.hubPage.close()
    }

    Text {
        objectName: "loyalty-dialog-title"
        Layout.fillWidth: true
        text: root.start.title || ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(18)
    }
    Field {
        Layout.fillWidth: true
        label: root.words.every || ""
        AmountInput {
            id: every
            objectName: "loyalty-every"
            focus: true
            text: root.start.every || ""
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: root.words.every || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.reward || ""
        AmountInput {
            id: reward
            objectName: "loyalty-reward"
            text: root.start.reward || ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: root.words.reward || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.least || ""
        AmountInput {
            id: least
            objectName: "loyalty-min"
            text: root.start.least || ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: root.words.least || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.days || ""
        AmountInput {
            id: days
            objectName: "loyalty-days"
            text: root.start.days || ""
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: root.words.days || ""
        }
    }
    SwitchRow {
        objectName: "loyalty-active"
        Layout.fillWidth: true
        label: root.words.on || ""
        value: root.active
        change: v => root.active = v
    }
    Text {
        objectName: "loyalty-problem"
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
            objectName: "loyalty-cancel"
            kind: "ghost"
            label: root.words.cancel || ""
            press: () => root.hubPage && root.hubPage.close()
        }
        Btn {
            objectName: "loyalty-save"
            kind: "primary"
            label: root.words.save || ""
            press: root.save
        }
    }
}
