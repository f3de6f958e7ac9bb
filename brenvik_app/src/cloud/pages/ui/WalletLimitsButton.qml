import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// "Set monthly spending limits", with the last save's error under it.
ColumnLayout {
    id: root
    property WalletLimitsButtonState model: null
    Layout.fillWidth: true
    spacing: 6

    Btn {
        id: button
        objectName: "wallet-limits"
        iconName: "tune"
        label: root.model ? root.model.words.limitsButton : ""
        press: root.model && !root.model.busy ? () => root.model.open(button) : null
    }
    Text {
        objectName: "wallet-limits-error"
        visible: root.model !== null && root.model.error !== ""
        Layout.fillWidth: true
        text: root.model ? root.model.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
}
