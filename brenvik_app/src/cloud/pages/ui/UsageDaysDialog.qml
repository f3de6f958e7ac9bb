import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// The usage report's custom days: one month at a time, the first and the last day of the span picked on
// it. "Show" answers yes with a span picked; any other close answers no.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property UsageDaysPickerState picker: null
    readonly property var words: root.picker ? root.picker.words : ({})
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(360 + 48, (parent ? parent.width : 408) - 32)
    padding: 20
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(false)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: helpText.implicitHeight + 22
        Text {
            id: helpText
            objectName: "usage-days-help"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            text: root.words.chooseDays || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
    }
    contentItem: ColumnLayout {
        objectName: "usage-days-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Btn {
                objectName: "usage-days-back"
                kind: "ghost"
                small: true
                // The arrows point the way the months run in the reading direction.
                iconName: root.rtl ? "arrow_forward" : "arrow_back"
                press: root.picker && root.picker.canBack ? () => root.picker.back() : null
            }
            Text {
                objectName: "usage-days-month"
                Layout.fillWidth: true
                text: root.picker ? root.picker.monthTitle : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
            }
            Btn {
                objectName: "usage-days-forward"
                kind: "ghost"
                small: true
                iconName: root.rtl ? "arrow_back" : "arrow_forward"
                press: root.picker && root.picker.canForward ? () => root.picker.forward() : null
            }
        }
        GridLayout {
            id: days
            Layout.alignment: Qt.AlignHCenter
            columns: 7
            rowSpacing: 2
            columnSpacing: 2
            readonly property real cell: 40
            Repeater {
                model: root.picker ? root.picker.weekdays : []
                delegate: Text {
                    required property string modelData
                    Layout.preferredWidth: days.cell
                    Layout.preferredHeight: 24
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 11.5 * Theme.pt
                }
            }
            Repeater {
                model: root.picker ? root.picker.days : []
                delegate: Rectangle {
                    id: dayCell
                    required property var modelData
                    objectName: modelData.key
                    Layout.preferredWidth: days.cell
                    Layout.preferredHeight: days.cell
                    radius: days.cell / 2
                    color: modelData.chosen ? Theme.accent.accentPrimary
                         : modelData.between ? Theme.colors.amberSoft : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: dayCell.modelData.label
                        textFormat: Text.PlainText
                        color: dayCell.modelData.chosen ? Theme.accent.accentOnPrimary
                             : dayCell.modelData.enabled ? Theme.colors.ink : Theme.colors.inkMuted
                        opacity: dayCell.modelData.enabled || dayCell.modelData.chosen ? 1 : 0.45
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        font.weight: dayCell.modelData.chosen ? Font.DemiBold : Font.Normal
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: dayCell.modelData.enabled === true
                        onClicked: root.picker.pick(dayCell.modelData.key.substring(4))
                    }
                }
            }
        }
        Muted {
            objectName: "usage-days-span"
            Layout.fillWidth: true
            size: 13
            text: root.picker ? root.picker.spanText : ""
            horizontalAlignment: Text.AlignHCenter
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "usage-days-cancel"
                kind: "ghost"
                label: root.words.cancel || ""
                press: () => root.close()
            }
            Btn {
                objectName: "usage-days-show"
                kind: "primary"
                label: root.words.show || ""
                press: root.picker && root.picker.canShow ? () => {
                    if (root.reply)
                        root.reply.give(true)
                    root.close()
                } : null
            }
        }
    }
}
