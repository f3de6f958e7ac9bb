import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// Asks before a backup replaces the business's data; "Restore this backup" answers yes once the person
// ticked that they understand. Any other close answers no.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property BackupRestoreDialogState state: null
    readonly property var words: root.state ? root.state.words : ({})
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(440 + 48, (parent ? parent.width : 488) - 48)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(false)

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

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
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.words.restoreTitle || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: ColumnLayout {
        objectName: "restore-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Line {
            objectName: "restore-body"
            text: root.state ? root.state.body : ""
            font.pointSize: 14.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        Line {
            text: root.words.restoreFirst || ""
        }
        Line {
            text: root.words.restoreOffline || ""
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            CheckBox {
                id: sure
                objectName: "restore-sure"
                checked: root.state ? root.state.sure : false
                Accessible.name: root.words.restoreSure || ""
                onToggled: if (root.state) root.state.sure = sure.checked
            }
            Line {
                text: root.words.restoreSure || ""
                TapHandler {
                    onTapped: if (root.state) root.state.sure = !root.state.sure
                }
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
                objectName: "restore-no"
                kind: "ghost"
                label: root.words.restoreNo || ""
                press: () => root.close()
            }
            Btn {
                objectName: "restore-yes"
                kind: "danger"
                label: root.words.restoreYes || ""
                enabled: root.state ? root.state.sure : false
                press: () => {
                    if (root.reply)
                        root.reply.give(true)
                    root.close()
                }
            }
        }
    }
}
