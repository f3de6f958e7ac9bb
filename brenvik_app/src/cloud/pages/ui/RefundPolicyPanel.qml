import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// "Refunds when a customer cancels": the three stages of a cancelled order's refund and the share chosen
// for the middle one. Empty until the share is known; everything it shows comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property RefundPolicyPanelState model: RefundPolicyPanelState {
        id: panel
        session: root.session
        wording: root.wording
    }
    readonly property var view: panel.view
    readonly property bool shown: root.view.shown === true
    implicitHeight: root.shown ? column.implicitHeight : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    ColumnLayout {
        id: column
        objectName: "refund-policy"
        visible: root.shown
        // At the start of the line: the right in right-to-left.
        anchors.left: parent.left
        width: Math.min(root.width, 560)
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: root.view.heading || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Muted {
            Layout.fillWidth: true
            text: root.view.note || ""
            size: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: root.view.steps || []
            RowLayout {
                id: stepRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: stepRow.modelData.stage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Text {
                    objectName: stepRow.modelData.key
                    text: stepRow.modelData.refund
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
        }
        Text {
            objectName: "refund-choice-label"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: root.view.choiceLabel || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        // One segment per share; the selected one keeps the normal text colour while the choice is off.
        Rectangle {
            id: choice
            objectName: "refund-choice"
            readonly property bool active: root.view.enabled === true
            enabled: choice.active
            Layout.fillWidth: true
            implicitHeight: Math.max(44, segments.implicitHeight + 4)
            color: Theme.colors.pageBg
            radius: 6
            border.width: 1
            border.color: Theme.colors.lineColor
            RowLayout {
                id: segments
                anchors.fill: parent
                anchors.margins: 2
                spacing: 0
                Repeater {
                    model: root.view.choices || []
                    Rectangle {
                        id: segment
                        required property var modelData
                        objectName: segment.modelData.key
                        readonly property string text: segment.modelData.label
                        enabled: choice.active
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        implicitHeight: label.implicitHeight + 16
                        radius: 4
                        color: segment.modelData.current ? Theme.colors.surface : "transparent"
                        border.width: segment.modelData.current ? 1 : 0
                        border.color: Theme.colors.lineColor
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: segment.modelData.label
                        Accessible.checked: segment.modelData.current
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            color: segment.modelData.current || choice.active ? Theme.colors.ink
                                                                           : Theme.alpha(Theme.colors.ink, 0.38)
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                            font.weight: segment.modelData.current ? Font.ExtraBold : Font.Medium
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: choice.active
                            onClicked: panel.choose(segment.modelData.value, root)
                        }
                    }
                }
            }
        }
        Text {
            objectName: "refund-saved"
            visible: (root.view.saved || "") !== ""
            Layout.fillWidth: true
            text: root.view.saved || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.greenInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Muted {
            objectName: "refund-staff-note"
            visible: (root.view.staffNote || "") !== ""
            Layout.fillWidth: true
            text: root.view.staffNote || ""
            size: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
