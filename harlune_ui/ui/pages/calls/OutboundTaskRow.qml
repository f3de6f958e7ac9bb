import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One call task of the queue, laid out as the kit's list row: badge, who, number and goal, the result, and at
// the end its state and buttons (under the text when the row is narrow).
Item {
    id: root
    // What OutboundPageModel.look() gives for the task.
    property var look: ({})
    property bool noDivider: false
    property var call: null
    property var remove: null
    property string removeLabel: ""
    readonly property real contentWidth: root.width - 40
    readonly property bool stacked: Kit.stacks(root.contentWidth, 520)
    objectName: "task-" + root.look.id
    implicitHeight: content.implicitHeight + 28 + (root.noDivider ? 0 : 1)

    GridLayout {
        id: content
        x: 20
        y: 14
        width: root.contentWidth
        columns: root.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            LogoBox {
                Layout.alignment: Qt.AlignVCenter
                icon: "phone_forwarded"
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "task-title-" + root.look.id
                    Layout.fillWidth: true
                    text: root.look.title
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Muted {
                    objectName: "task-detail-" + root.look.id
                    Layout.fillWidth: true
                    text: root.look.detail
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                }
                Text {
                    objectName: "task-result-" + root.look.id
                    Layout.fillWidth: true
                    visible: root.look.result !== ""
                    text: root.look.result
                    textFormat: Text.PlainText
                    color: root.look.resultColor !== "" ? root.look.resultColor : Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                }
            }
        }
        Flow {
            Layout.alignment: root.stacked ? Qt.AlignRight : Qt.AlignVCenter
            Layout.maximumWidth: root.contentWidth
            spacing: 8
            Pill {
                objectName: "task-pill-" + root.look.id
                label: root.look.pill
                tone: root.look.tone
            }
            Btn {
                objectName: "task-call-" + root.look.id
                visible: root.look.callLabel !== ""
                small: true
                iconName: "call"
                label: root.look.callLabel
                press: () => root.call(root.look.id)
            }
            Btn {
                objectName: "task-remove-" + root.look.id
                small: true
                kind: "ghost"
                iconName: "delete"
                Accessible.name: root.removeLabel
                press: () => root.remove(root.look.id)
            }
        }
    }
    Rectangle {
        visible: !root.noDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
