import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The account page's row that turns device sign-in on or off. It shows nothing without an account, nor on
// a device without usable biometrics where the account is not set up. The switch follows the device sign-in,
// not the tap. Everything it decides is in DeviceSignInSettingState.
Item {
    id: root
    // The CloudSession of the account page: its token keeper and its loaded account.
    property QtObject session: null
    property string locale: "en"
    readonly property DeviceSignInSettingState model: setting
    // Reading the locale makes every text follow a change of wording.
    function words(name) { return setting.locale !== "" ? setting.word(name) : "" }
    visible: setting.rowShown
    implicitWidth: 360
    implicitHeight: setting.rowShown ? row.implicitHeight : 0

    DeviceSignInSettingState {
        id: setting
        session: root.session
        locale: root.locale
    }

    T.AbstractButton {
        id: row
        objectName: "device-signin-setting"
        width: parent.width
        implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight) + 20
        enabled: !setting.busy
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: setting.on
        Accessible.name: root.words("title")
        onClicked: setting.toggle(!setting.on)

        contentItem: RowLayout {
            spacing: 12
            ColumnLayout {
                id: texts
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "device-signin-setting-title"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.words("title")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "device-signin-setting-line"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: setting.line
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: setting.error !== "" ? Theme.colors.redInk : Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
            }
            KitSwitch {
                id: toggle
                objectName: "device-signin-setting-switch"
                checked: setting.on
                enabled: row.enabled
                // The row shows the device sign-in's state; a toggle only reports the wish.
                onToggled: {
                    const wanted = checked
                    checked = Qt.binding(() => setting.on)
                    setting.toggle(wanted)
                }
            }
        }
    }
}
