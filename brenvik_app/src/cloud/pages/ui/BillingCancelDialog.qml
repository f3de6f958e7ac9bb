import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Asks before a package, website subscription or number is cancelled: "Yes, cancel" answers yes, any other
// close no.
Dialog {
    id: root
    property var reply: null
    property string wording: "en"
    property var words: ({})
    property string question: ""
    property var lines: []
    readonly property bool rtl: root.wording !== "en"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(420 + 48, (parent ? parent.width : 468) - 48)
    padding: 24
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
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            objectName: "cancel-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: ColumnLayout {
        objectName: "cancel-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Repeater {
            model: root.lines
            Text {
                required property var modelData
                required property int index
                objectName: "cancel-line-" + index
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: (index === 0 ? 14.5 : 13.5) * Theme.pt
                font.weight: index === 0 ? Font.DemiBold : Font.Normal
            }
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
                objectName: "cancel-no"
                kind: "ghost"
                label: root.words.keepIt || ""
                press: () => root.close()
            }
            Btn {
                objectName: "cancel-yes"
                kind: "primary"
                label: root.words.yesCancel || ""
                press: () => {
                    if (root.reply)
                        root.reply.give(true)
                    root.close()
                }
            }
        }
    }
}
