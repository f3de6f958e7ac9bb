import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The in-page e-mail confirmation over its state: the code field, the messages and the two ways on; once
// confirmed, only the confirmed row.
ColumnLayout {
    id: root
    property ConfirmEmailPanelState model: null
    readonly property bool busy: root.model !== null && root.model.busy
    readonly property bool confirmed: root.model !== null && root.model.confirmed

    spacing: 12

    Connections {
        target: root.model
        function onFocusCode() { codeField.forceActiveFocus() }
    }

    RowLayout {
        objectName: "email-confirmed"
        visible: root.confirmed
        Layout.fillWidth: true
        spacing: 8
        Icon {
            name: "check_circle"
            size: 20
            color: Theme.colors.greenInk
        }
        Text {
            Layout.fillWidth: true
            text: root.model ? root.model.word("confirmed") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.greenInk
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
    RowLayout {
        visible: !root.confirmed
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignTop
            radius: 12
            color: Theme.colors.blueSoft
            Icon {
                anchors.centerIn: parent
                name: "mailbox"
                size: 22
                color: Theme.colors.blueInk
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "email-code-title"
                Layout.fillWidth: true
                text: root.model ? root.model.word("title") : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 17 * Theme.pt
                font.weight: Font.Bold
            }
            Muted {
                objectName: "email-code-to"
                Layout.fillWidth: true
                text: root.model ? root.model.addressLine : ""
                size: 13.5
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
    EmailCodeField {
        id: codeField
        visible: !root.confirmed
        Layout.fillWidth: true
        input: root.model ? root.model.codeInput : null
        label: root.model ? root.model.word("codeLabel") : ""
        autofocus: root.model !== null && root.model.autofocus
        enabled: !root.busy && !root.confirmed
    }
    ProgressBar {
        objectName: "email-code-progress"
        visible: root.busy && !root.confirmed
        Layout.fillWidth: true
        Layout.preferredHeight: 2
        indeterminate: true
        background: Item {
            implicitHeight: 2
        }
    }
    Text {
        objectName: "email-code-error"
        visible: !root.confirmed && text !== ""
        Layout.fillWidth: true
        text: root.model ? root.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        // A live region: read out as soon as it appears.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Text {
        objectName: "email-code-info"
        visible: !root.confirmed && text !== ""
        Layout.fillWidth: true
        text: root.model ? root.model.info : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.greenInk
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }
    RowLayout {
        visible: !root.confirmed
        Layout.fillWidth: true
        spacing: 8
        Btn {
            objectName: "email-code-resend"
            kind: "ghost"
            label: root.model ? root.model.word("resend") : ""
            press: root.busy ? null : function() { root.model.resend() }
        }
        Btn {
            objectName: "email-code-sign-out"
            kind: "ghost"
            label: root.model ? root.model.word("signOut") : ""
            press: root.model ? function() { root.model.signOut() } : null
        }
    }
}
