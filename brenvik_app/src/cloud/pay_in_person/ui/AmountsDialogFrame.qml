import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The frame of the amount and confirmation dialogs: a centred modal card at most `preferredWidth` wide whose
// body scrolls when the window is short, its title on top and the refusing button before the filled one. A
// press outside or Escape closes it like refusing does; the dialog's state keeps what it answers.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property string bodyKey: ""
    property string refuseLabel: ""
    property string refuseKey: ""
    property string confirmLabel: ""
    property string confirmKey: ""
    property real preferredWidth: 560
    // Called on the filled button.
    property var confirm: null
    default property alias body: column.data
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(root.preferredWidth, (parent ? parent.width : root.preferredWidth) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(true)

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
            objectName: root.bodyKey + "-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    contentItem: Flickable {
        id: flick
        objectName: root.bodyKey
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
        ColumnLayout {
            id: column
            width: flick.width
            spacing: 0
            LayoutMirroring.enabled: root.rtl
            LayoutMirroring.childrenInherit: true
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
                objectName: root.refuseKey
                label: root.refuseLabel
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: root.confirmKey
                label: root.confirmLabel
                kind: "primary"
                press: () => root.confirm()
            }
        }
    }
}
