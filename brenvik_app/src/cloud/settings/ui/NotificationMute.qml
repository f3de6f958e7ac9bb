import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// The one switch that mutes every notification of the current business for the signed-in person on all
// their devices. It moves only after the cloud took the change and waits for a loaded value.
Panel {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property NotificationMuteState model: NotificationMuteState {
        id: mute
        session: root.session
        wording: root.wording
    }
    objectName: "notification-mute"

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 10

        // This device's own notification switches come first. Their module is built after this one, so they
        // are loaded by address: where the program has no push views they take no room.
        Loader {
            objectName: "notification-device-button"
            Layout.fillWidth: true
            visible: status === Loader.Ready
            source: mute.deviceButtonView
            onLoaded: {
                item.session = Qt.binding(() => root.session)
                item.wording = Qt.binding(() => root.wording)
            }
        }
        Loader {
            objectName: "notification-device-alerts"
            Layout.fillWidth: true
            visible: status === Loader.Ready && item !== null && item.model.hasDevice
            source: mute.deviceAlertsView
            onLoaded: {
                item.session = Qt.binding(() => root.session)
                item.wording = Qt.binding(() => root.wording)
            }
        }

        ColumnLayout {
            objectName: "notifications-progress"
            visible: mute.loading || mute.saving
            Layout.fillWidth: true
            spacing: 4
            ProgressBar {
                Layout.fillWidth: true
                indeterminate: true
            }
            Muted {
                objectName: "notifications-progress-text"
                Layout.fillWidth: true
                text: mute.loading ? mute.words.loadingNotifications : mute.words.saving
                horizontalAlignment: Text.AlignLeft
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "mute-title"
                    Layout.fillWidth: true
                    text: mute.words.muteTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Muted {
                    Layout.fillWidth: true
                    text: mute.words.muteSubtitle
                    horizontalAlignment: Text.AlignLeft
                }
            }
            KitSwitch {
                id: toggle
                objectName: "mute-all-notifications"
                checked: mute.muted
                enabled: mute.switchable
                // The switch shows the stored value; a toggle only asks for the change.
                onToggled: {
                    const wanted = checked
                    checked = Qt.binding(() => mute.muted)
                    mute.save(wanted)
                }
            }
        }
        ColumnLayout {
            visible: mute.error !== ""
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "notifications-error"
                Layout.fillWidth: true
                text: mute.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "notifications-retry"
                label: mute.words.tryAgain
                enabled: !mute.loading && !mute.saving
                press: () => mute.load()
            }
        }
    }
}
