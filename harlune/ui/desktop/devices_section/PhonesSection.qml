import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Devices

// The phones and computers paired with this one: connected or not, ringing or not, removable; with a test
// ring and the pairing code for a new one. Needs the engine's host server, else it says why it cannot pair.
Item {
    id: root
    property QtObject model: null
    readonly property alias section: vm
    objectName: "phones-section"
    implicitHeight: card.implicitHeight

    PhonesSectionModel {
        id: vm
        model: root.model
    }
    Section {
        id: card
        width: root.width
        title: "Answer on your phone"
        trailing: Component {
            Flow {
                spacing: 8
                Btn {
                    objectName: "phones-test-ring"
                    small: true
                    iconName: "notifications_active"
                    label: "Test ring"
                    press: vm.hasHost ? () => vm.testRing() : null
                }
                Btn {
                    objectName: "phones-pair"
                    small: true
                    kind: "primary"
                    iconName: "add"
                    label: "Pair a phone"
                    press: vm.hasHost ? () => vm.pair(root) : null
                }
            }
        }
        Item {
            visible: !vm.listening
            implicitHeight: visible ? note.implicitHeight + 40 : 0
            Muted {
                id: note
                objectName: "phones-host-note"
                x: 20
                y: 20
                width: parent.width - 40
                horizontalAlignment: Text.AlignLeft
                text: vm.hostNote
            }
        }
        EmptyState {
            objectName: "phones-empty"
            visible: vm.listening && vm.devices.count === 0
            icon: "smartphone"
            title: "No phone paired yet"
            text: vm.emptyNote
        }
        // The rows take the card's width themselves: a row the column first lays out at no width starts
        // stacked and keeps its trailing controls over its title.
        Column {
            Repeater {
                model: card.width > 0 && vm.listening ? vm.devices : null
                delegate: DeviceRow {
                    required property int index
                    width: card.width
                    section: vm
                    noDivider: index === vm.devices.count - 1
                }
            }
        }
    }
}
