import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// One paired device: what it is, whether it is here now, whether it rings, and its remove button.
Tile {
    id: root
    required property var item
    property var section: null
    objectName: "device-" + root.item.id
    title: root.item.title || ""
    subtitle: root.item.subtitle || ""
    leading: Component {
        LogoBox {
            objectName: "device-icon-" + root.item.id
            icon: root.item.icon || "computer"
        }
    }
    trailing: Component {
        Row {
            spacing: 6
            Lamp {
                objectName: "device-lamp-" + root.item.id
                anchors.verticalCenter: parent.verticalCenter
                lampState: root.item.connected ? "on" : "off"
            }
            Muted {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ring"
            }
            KitSwitch {
                objectName: "device-ring-" + root.item.id
                anchors.verticalCenter: parent.verticalCenter
                drawScale: 0.8
                checked: !!root.item.ring
                Accessible.name: "Ring " + root.title
                onToggled: {
                    const wanted = checked
                    // The row follows the stored value, which comes back with the next notification.
                    checked = Qt.binding(() => !!root.item.ring)
                    root.section.setRing(root.item.id, wanted)
                }
            }
            T.AbstractButton {
                id: remove
                objectName: "device-remove-" + root.item.id
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 30
                implicitHeight: 30
                hoverEnabled: true
                Accessible.name: "Remove device"
                ToolTip.visible: remove.hovered
                ToolTip.text: "Remove device"
                onClicked: root.section.remove(root.item.id)
                background: Rectangle {
                    radius: 6
                    color: remove.hovered || remove.down ? Theme.alpha(Theme.colors.ink, 0.08) : "transparent"
                }
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "delete"
                        size: 18
                        color: Theme.colors.ink
                    }
                }
            }
        }
    }
}
