import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// The delivery settings of the business's engine. Every value shown is the page's current board (through
// the state), so after a change the sheet shows what the engine holds; the controls are disabled while
// the page is busy. A control only reports the wish; its shown value stays bound to the state.
Item {
    id: root
    objectName: "delivery-settings-sheet"
    property DeliverySettingsState settings: null
    // Given by the page host's sheet frame.
    property var hubSheet: null
    readonly property var words: root.settings ? root.settings.words : ({})
    readonly property bool live: root.settings !== null && root.settings.enabled
    implicitHeight: column.implicitHeight + 24

    component Label: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 14.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    component Line: Muted {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        size: 12.5
    }
    // A switch with its title and line; `wanted(value)` gets the toggle.
    component SettingSwitch: RowLayout {
        id: setting
        property alias key: toggle.objectName
        property string title: ""
        property string line: ""
        property bool value: false
        signal wanted(bool value)
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: setting.title
            }
            Line {
                text: setting.line
            }
        }
        KitSwitch {
            id: toggle
            drawScale: 0.85
            checked: setting.value
            enabled: root.live
            onToggled: {
                const wish = checked
                checked = Qt.binding(() => setting.value)
                setting.wanted(wish)
            }
        }
    }

    ColumnLayout {
        id: column
        y: 12
        width: root.width
        spacing: 12

        Text {
            objectName: "delivery-settings-title"
            Layout.fillWidth: true
            text: root.words.settingsTitle || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(19)
        }

        Label {
            text: root.words.assignment || ""
        }
        Line {
            text: root.words.assignmentLine || ""
        }
        Segmented {
            objectName: "assignment-mode"
            Layout.fillWidth: true
            value: root.settings ? root.settings.mode : ""
            items: root.settings ? root.settings.modes : []
            enabled: root.live
            opacity: root.live ? 1 : 0.6
            change: root.live ? (mode => root.settings.chooseMode(mode)) : null
        }

        Label {
            visible: capacityChoice.visible
            text: root.words.capacity || ""
        }
        Dropdown {
            id: capacityChoice
            objectName: "capacity"
            visible: root.settings !== null && root.settings.capacityShown
            Layout.preferredWidth: 140
            value: root.settings ? root.settings.capacity : 4
            items: root.settings ? root.settings.capacities : []
            enabled: root.live
            change: root.live ? (n => root.settings.chooseCapacity(n)) : null
        }
        Label {
            text: root.words.prepMinutes || ""
        }
        Dropdown {
            objectName: "prep-minutes"
            Layout.preferredWidth: 140
            value: root.settings ? root.settings.prepMinutes : 15
            items: root.settings ? root.settings.prepChoices : []
            enabled: root.live
            change: root.live ? (n => root.settings.choosePrepMinutes(n)) : null
        }

        SettingSwitch {
            key: "drivers-take"
            visible: root.settings !== null && root.settings.driversTakeShown
            title: root.words.driversTake || ""
            line: root.words.driversTakeLine || ""
            value: root.settings ? root.settings.driversTake : false
            onWanted: value => root.settings.setDriversTake(value)
        }
        SettingSwitch {
            key: "share-driver-location"
            title: root.words.share || ""
            line: root.words.shareLine || ""
            value: root.settings ? root.settings.shareDriverLocation : true
            onWanted: value => root.settings.setShareDriverLocation(value)
        }
    }
}
