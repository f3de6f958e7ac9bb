import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The strip under an order or booking that waits for the business: its badges and, while it waits,
// Decline (where the business may turn it down) and Accept. Nothing, taking no space, when it asks
// nothing. A caller that sets no decider on the state hears the decision through `decided`.
Item {
    id: root
    property string rowKey: ""
    // The row's "acceptance" object.
    property var acceptance: null
    property bool booking: false
    property bool busy: false
    property string wording: "en"
    readonly property OrderAcceptanceBarState state: OrderAcceptanceBarState {
        rowKey: root.rowKey
        acceptance: root.acceptance
        booking: root.booking
        busy: root.busy
        wording: root.wording
        onDecided: (accepted, reason) => root.decided(accepted, reason)
    }
    signal decided(bool accepted, string reason)
    objectName: "acceptance-" + root.rowKey
    visible: root.state.shown
    implicitWidth: column.implicitWidth
    implicitHeight: root.state.shown ? column.implicitHeight : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: root.state.badges
                delegate: BusinessOrderBadge {
                    required property var modelData
                    objectName: modelData.key
                    label: modelData.label
                    tone: modelData.tone
                    wording: root.wording
                }
            }
        }
        Text {
            objectName: "acceptance-refund-note-" + root.rowKey
            Layout.fillWidth: true
            visible: root.state.waiting && root.state.refundNote !== ""
            text: root.state.refundNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            // Eliding also keeps the Persian fallback font shaped.
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
        RowLayout {
            Layout.fillWidth: true
            visible: root.state.waiting
            spacing: 8
            Btn {
                objectName: "decline-" + root.rowKey
                visible: root.state.canDecline
                kind: "ghost"
                iconName: "close"
                label: root.state.declineLabel
                press: root.state.buttonsEnabled ? () => root.state.decline(root) : null
            }
            Btn {
                objectName: "accept-" + root.rowKey
                Layout.fillWidth: true
                kind: "primary"
                big: true
                iconName: "check"
                label: root.state.acceptLabel
                press: root.state.buttonsEnabled ? () => root.state.accept() : null
            }
        }
    }
}
