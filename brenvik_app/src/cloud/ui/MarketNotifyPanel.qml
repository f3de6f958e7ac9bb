import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud

// The person's market notifications for the current business: a switch, the loading line, or the failed
// read with Retry. A failed change shows in the snack bar above and the switch goes back.
Item {
    id: root
    objectName: "market-notify-panel"
    property var session: null
    // "en", "fa", "faDigits"; empty: the localisation above.
    property string wording: ""
    readonly property alias model: notify
    implicitWidth: 480
    implicitHeight: notify.shown ? panel.implicitHeight : 0
    visible: notify.shown

    MarketNotifyPanelModel {
        id: notify
        session: root.session
        wording: root.wording
    }

    Panel {
        id: panel
        width: root.width

        ColumnLayout {
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "notifications_active"
                    size: 20
                    color: Theme.colors.ink
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "market-notify-title"
                        Layout.fillWidth: true
                        text: notify.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.weight: Font.DemiBold
                        font.pointSize: 14 * Theme.pt
                    }
                    Muted {
                        objectName: "market-notify-text"
                        Layout.fillWidth: true
                        size: 12.5
                        text: notify.text
                    }
                }
                KitSwitch {
                    id: toggleSwitch
                    objectName: "market-notify-switch"
                    Layout.alignment: Qt.AlignVCenter
                    checked: notify.enabled
                    enabled: notify.switchEnabled
                    Accessible.name: notify.title
                    onToggled: {
                        notify.toggle(toggleSwitch.checked)
                        // The model decides what shows, also when the change is put back.
                        toggleSwitch.checked = Qt.binding(function() { return notify.enabled })
                    }
                }
            }
            Muted {
                objectName: "market-notify-loading"
                visible: notify.loadingShown
                Layout.fillWidth: true
                text: notify.loadingText
            }
            RowLayout {
                visible: notify.error !== ""
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "market-notify-error"
                    Layout.fillWidth: true
                    text: notify.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
                Btn {
                    objectName: "market-notify-retry"
                    label: notify.retryLabel
                    kind: "ghost"
                    small: true
                    press: function() { notify.retry() }
                }
            }
        }
    }
}
