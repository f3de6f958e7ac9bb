import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Settings

// What a device needs to be set up: the one-time link as a QR code and as text, and the code to type at the
// website's /device page. Only its buttons and Escape close it: a tap outside does not.
DialogFrame {
    id: root
    property DeviceSetupState state: null
    objectName: "device-setup-dialog"
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    closePolicy: Popup.CloseOnEscape
    title: root.state ? root.state.title : ""
    refuseLabel: root.state ? root.state.words.close : ""
    refuseKey: "device-setup-close"
    confirmLabel: root.state ? root.state.words.downloadQr : ""
    confirmKey: "device-setup-download"
    confirm: () => root.state.download(root.contentItem)

    contentItem: ColumnLayout {
        // The dialog's state, for those who find the form.
        readonly property DeviceSetupState setupState: root.state
        objectName: "device-setup-form"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8

        Muted {
            objectName: "device-setup-text"
            Layout.fillWidth: true
            text: root.state ? root.state.words.setupText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        DeviceQrItem {
            objectName: "device-setup-qr"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 220
            Layout.preferredHeight: 220
            setup: root.state
        }
        TextEdit {
            objectName: "device-setup-url"
            Layout.fillWidth: true
            LayoutMirroring.enabled: false
            text: root.state ? root.state.setupUrl : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: "monospace"
            font.pointSize: 11 * Theme.pt
        }
        Muted {
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: root.state ? root.state.words.enterCode : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        TextEdit {
            objectName: "device-setup-code"
            Layout.fillWidth: true
            LayoutMirroring.enabled: false
            text: root.state ? root.state.setupCode : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: "monospace"
            font.pointSize: 18 * Theme.pt
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "device-setup-note"
            visible: root.state && root.state.emailNote !== ""
            Layout.fillWidth: true
            text: root.state ? root.state.emailNote : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
    }
}
