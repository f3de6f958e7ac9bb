import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Push

// This device's order and booking alerts: a progress line while loading or saving, the switch row and,
// after a failure, the error with "Try again". Empty when this device never registered for push.
ColumnLayout {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property DeviceOrderAlertsSwitchState model: DeviceOrderAlertsSwitchState {
        id: alerts
        session: root.session
        wording: root.wording
    }
    visible: alerts.hasDevice
    spacing: 6
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    RowLayout {
        visible: alerts.busy
        Layout.fillWidth: true
        spacing: 8
        ProgressBar {
            indeterminate: true
            Layout.preferredWidth: 80
        }
        Line {
            objectName: "device-alerts-progress"
            text: alerts.progressText
            color: Theme.colors.inkMuted
        }
    }
    RowLayout {
        objectName: "device-order-alerts"
        Layout.fillWidth: true
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignTop
            name: alerts.iconName
            color: alerts.on ? Theme.colors.ink : Theme.colors.inkMuted
            size: 22
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Line {
                objectName: "device-alerts-title"
                text: alerts.title
                font.weight: Font.DemiBold
            }
            Line {
                objectName: "device-alerts-subtitle"
                text: alerts.subtitle
                color: Theme.colors.inkMuted
            }
        }
        KitSwitch {
            objectName: "device-alerts-switch"
            checked: alerts.on
            enabled: alerts.switchEnabled
            // The row shows the saved value; a toggle only asks for the change.
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => alerts.on)
                alerts.set(wanted)
            }
        }
    }
    RowLayout {
        visible: alerts.error !== ""
        Layout.fillWidth: true
        spacing: 8
        Line {
            objectName: "device-alerts-error"
            text: alerts.error
            color: Theme.colors.redInk
        }
        Btn {
            objectName: "device-alerts-retry"
            kind: "ghost"
            small: true
            label: alerts.retryLabel
            press: alerts.busy ? null : (() => alerts.load())
        }
    }
}
