import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Modes

// Switching the app mode from the settings: a tile per offered mode (the current one in use), and the
// hand-over of a hungry person to the customer website.
Section {
    id: root
    property ModeController controller: ModeController.controller
    property string wording: "en"
    objectName: "mode-panel"
    title: panel.title

    ModePanelModel {
        id: panel
        controller: root.controller
        wording: root.wording
        view: root
    }

    Repeater {
        model: panel.tiles
        delegate: Tile {
            id: tile
            required property var modelData
            objectName: "mode-tile-" + tile.modelData.name
            title: tile.modelData.label
            subtitle: tile.modelData.description
            leading: Component {
                LogoBox {
                    icon: tile.modelData.icon
                    highlighted: tile.modelData.current
                }
            }
            // Set once the tile has its width, so the trailing view starts beside the texts.
            trailing: tile.width <= 0 ? null : (tile.modelData.current ? inUse : switcher)
            Component {
                id: inUse
                Pill {
                    objectName: "mode-in-use"
                    tone: "green"
                    label: panel.inUse
                }
            }
            Component {
                id: switcher
                Btn {
                    objectName: "switch-" + tile.modelData.name
                    small: true
                    label: panel.switchLabel
                    press: function () {
                        panel.askSwitch(tile.modelData.name);
                    }
                }
            }
        }
    }
    Tile {
        id: orderFood
        objectName: "mode-tile-order-food"
        noDivider: true
        title: panel.orderTitle
        subtitle: panel.orderText
        leading: Component {
            LogoBox {
                icon: "restaurant"
                highlighted: false
            }
        }
        trailing: orderFood.width <= 0 ? null : orderButton
        Component {
            id: orderButton
            Btn {
                objectName: "to-customer"
                small: true
                label: panel.switchLabel
                press: function () {
                    panel.orderFood();
                }
            }
        }
    }
}
