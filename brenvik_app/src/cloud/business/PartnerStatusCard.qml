import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// Where the partner application stands: the blue tick, the state and listing pills, the service's reason,
// what blocks listing and cards, the note, and for an application that can be sent what verification still
// needs with the button that sends it.
Panel {
    id: root
    property PartnerOnboardingState screenState: null
    objectName: "partner-status"

    ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Icon {
                objectName: "partner-verified-tick"
                visible: root.screenState.verifiedTick
                name: "check_circle"
                size: 22
                color: "#1D9BF0"
            }
            Pill {
                objectName: "partner-state-pill"
                visible: root.screenState.statePillShown
                label: root.screenState.statePillLabel
                tone: root.screenState.statePillTone
            }
            Pill {
                objectName: "partner-listing-pill"
                label: root.screenState.listingLabel
                tone: root.screenState.listingTone
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Text {
            objectName: "partner-state-reason"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.screenState.reasonLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Repeater {
            model: root.screenState.blockerLines
            Text {
                required property string modelData
                required property int index
                objectName: "partner-blocker-" + index
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
        Muted {
            objectName: "partner-status-note"
            Layout.fillWidth: true
            text: root.screenState.statusNote
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: "partner-missing"
            Layout.fillWidth: true
            visible: root.screenState.submitShown && text !== ""
            text: root.screenState.missingLine
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: "partner-submit"
            visible: root.screenState.submitShown
            iconName: "check_circle"
            label: root.screenState.submitLabel
            press: root.screenState.submitEnabled ? () => root.screenState.submit() : null
        }
    }
}
