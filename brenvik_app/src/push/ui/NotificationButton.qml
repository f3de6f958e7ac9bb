import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Push

// The settings row that asks for notification permission on this device.
RowLayout {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property NotificationButtonState model: NotificationButtonState {
        id: button
        session: root.session
        wording: root.wording
        onMessage: text => Kit.showSnack(root, text)
    }
    spacing: 12
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            objectName: "notification-title"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: button.title
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "notification-subtitle"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: button.subtitle
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
    }
    Btn {
        objectName: "notification-enable"
        kind: "ghost"
        small: true
        label: button.buttonLabel
        press: button.canEnable ? (() => button.enable()) : null
    }
}
