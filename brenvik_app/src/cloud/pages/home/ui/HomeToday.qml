import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Brenvik.Home

// The business home's today card: a row of status tiles that lead to the pages where the owner deals with
// today's calls, orders, bookings and messages; or, when the figures could not be had, a panel with
// "Try again".
Item {
    id: root
    // The engine model (an AppModel).
    property QtObject engine: null
    property bool lineReady: false
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property var hostExtras: null
    readonly property HomeTodayState model: HomeTodayState {
        id: today
        model: root.engine
        extras: root.hostExtras
        lineReady: root.lineReady
        wording: root.wording
        availableWidth: root.width
    }
    readonly property var view: today.view
    objectName: "home-today"
    implicitHeight: root.view.unavailable ? panel.implicitHeight : tiles.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true
    // The host's record is read once, when the card is placed; then the first request starts.
    Component.onCompleted: {
        root.hostExtras = UiExtras.extras
        today.start()
    }

    Flow {
        id: tiles
        visible: !root.view.unavailable
        width: root.width
        spacing: root.view.gap
        Repeater {
            model: root.view.tiles
            HubStatusTile {
                required property var modelData
                objectName: modelData.key
                width: root.view.tileWidth
                iconName: modelData.icon
                title: modelData.title
                value: modelData.value
                busy: modelData.busy
                busyLabel: modelData.busyLabel
                press: () => today.open(modelData.key)
            }
        }
    }

    Panel {
        id: panel
        objectName: "home-today-unavailable"
        visible: root.view.unavailable === true
        width: root.width
        RowLayout {
            spacing: 12
            Muted {
                objectName: "home-today-unavailable-text"
                Layout.fillWidth: true
                text: root.view.unavailableText || ""
                size: 14
                horizontalAlignment: Text.AlignLeft
            }
            Btn {
                objectName: "home-today-retry"
                kind: "ghost"
                small: true
                iconName: "refresh"
                label: root.view.retryLabel || ""
                press: () => today.retry()
            }
        }
    }
}
