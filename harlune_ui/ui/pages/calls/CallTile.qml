import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One call in a list: icon by direction, who, the summary, the outcome and when; a tap opens it.
Tile {
    id: root
    property var tile: ({})
    property var open: null
    objectName: "call-tile-" + root.tile.id
    title: root.tile.title || ""
    subtitle: root.tile.subtitle || ""
    noDivider: root.tile.noDivider === true
    tap: () => { if (typeof root.open === "function") root.open() }
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    leading: Component {
        LogoBox {
            icon: root.tile.icon || "call"
            highlighted: false
        }
    }
    trailing: Component {
        ColumnLayout {
            spacing: 4
            Pill {
                objectName: "call-outcome"
                Layout.alignment: Qt.AlignRight
                label: root.tile.outcome || ""
                tone: root.tile.tone || "green"
            }
            Muted {
                objectName: "call-when"
                Layout.alignment: Qt.AlignRight
                text: root.tile.when || ""
                textFormat: Text.PlainText
                mono: true
                size: 11
            }
        }
    }
}
