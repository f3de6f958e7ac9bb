import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The pairing code a phone or another computer enters, and the addresses it can reach this computer at.
// The code and the addresses can be selected and copied.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string code: ""
    property var addresses: []
    property string intro: ""
    objectName: "pairing-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(420 + 48, (parent ? parent.width : 516) - 48)
    padding: 24

    onClosed: if (root.reply) root.reply.give(true)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "pairing-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: "Pair a phone"
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(22)
        wrapMode: Text.Wrap
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Text {
            objectName: "pairing-intro"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.intro
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            wrapMode: Text.Wrap
        }
        PairingLabel {
            Layout.topMargin: 16
            text: "Pairing code"
        }
        TextEdit {
            objectName: "pairing-code"
            Layout.topMargin: 4
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            readOnly: true
            selectByMouse: true
            text: root.code
            textFormat: TextEdit.PlainText
            color: Theme.colors.ink
            selectionColor: Theme.colors.amberSoft
            selectedTextColor: Theme.colors.ink
            font.family: Theme.plexMono
            font.pointSize: 34 * Theme.pt
            font.weight: Font.Medium
            font.letterSpacing: 6
        }
        Muted {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: "Valid for 10 minutes, for one device."
        }
        PairingLabel {
            Layout.topMargin: 14
            text: "Computer address"
        }
        Muted {
            objectName: "pairing-no-network"
            Layout.topMargin: 4
            Layout.fillWidth: true
            visible: root.addresses.length === 0
            horizontalAlignment: Text.AlignLeft
            text: "No network found. Connect this computer to Wi-Fi or Ethernet."
        }
        ColumnLayout {
            Layout.topMargin: 4
            Layout.fillWidth: true
            visible: root.addresses.length > 0
            spacing: 2
            Repeater {
                model: root.addresses
                delegate: TextEdit {
                    required property string modelData
                    required property int index
                    objectName: "pairing-address-" + index
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    readOnly: true
                    selectByMouse: true
                    text: modelData
                    textFormat: TextEdit.PlainText
                    color: Theme.colors.ink
                    selectionColor: Theme.colors.amberSoft
                    selectedTextColor: Theme.colors.ink
                    font.family: Theme.plexMono
                    font.pointSize: 16 * Theme.pt
                }
            }
        }
        Muted {
            Layout.topMargin: 10
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: "The phone usually finds this computer by itself. Both must be on the same network (or the same Tailscale network)."
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: done.implicitHeight + 20
        Btn {
            id: done
            objectName: "pairing-done"
            anchors.right: parent.right
            anchors.rightMargin: 20
            label: "Done"
            kind: "primary"
            press: () => root.close()
        }
    }
}
