import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Asks whether a tool that changes data may run; gives true only for the allow button.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string heading: ""
    property string description: ""
    property string argsText: ""
    property string body: ""
    property string dontAllowText: ""
    property string allowText: ""
    property bool given: false
    objectName: "chat-allow-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(528, (parent ? parent.width : 576) - 48)
    padding: 24

    function answer(allowed) {
        if (root.given)
            return
        root.given = true
        if (root.reply)
            root.reply.give(allowed)
        root.close()
    }
    onClosed: root.answer(false)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "chat-allow-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(18)
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Text {
            objectName: "chat-allow-tool"
            Layout.fillWidth: true
            text: root.heading
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: "chat-allow-description"
            Layout.fillWidth: true
            visible: root.description !== ""
            text: root.description
            maximumLineCount: 6
            elide: Text.ElideRight
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(args.implicitHeight + 20, 220)
            radius: 8
            color: "#0F1720"
            clip: true
            Flickable {
                anchors.fill: parent
                anchors.margins: 10
                contentWidth: width
                contentHeight: args.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: args
                    objectName: "chat-allow-args"
                    width: parent.width
                    text: root.argsText
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    color: "#E6EDF3"
                    font.family: Theme.plexMono
                    font.pointSize: 12 * Theme.pt
                    wrapMode: TextEdit.WrapAnywhere
                }
            }
        }
        Muted {
            objectName: "chat-allow-body"
            Layout.fillWidth: true
            text: root.body
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 24
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            spacing: 10
            Btn {
                objectName: "chat-dont-allow"
                label: root.dontAllowText
                press: () => root.answer(false)
            }
            Btn {
                objectName: "chat-allow"
                label: root.allowText
                kind: "primary"
                press: () => root.answer(true)
            }
        }
    }
}
