import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme

// One past order of a customer, from the texts its state made (CustomerOrderTileTexts): money and payment,
// date, status and channel, the items, the contact, the address and a closed section per drop-off.
Rectangle {
    id: root
    property var texts: ({})
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Theme.colors.surface
    border.color: Theme.colors.lineColor

    component Line: Text {
        Layout.fillWidth: true
        visible: text !== ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 4
        Line {
            objectName: "order-tile-money"
            text: root.texts.money || ""
            font: Theme.titleFont(15)
        }
        Line {
            objectName: "order-tile-date"
            text: root.texts.dateLine || ""
            color: Theme.colors.inkMuted
        }
        Line {
            objectName: "order-tile-items"
            text: root.texts.items || ""
        }
        Line {
            text: root.texts.name || ""
        }
        Line {
            text: root.texts.phone || ""
        }
        Line {
            text: root.texts.email || ""
        }
        TextEdit {
            objectName: "order-tile-address"
            Layout.fillWidth: true
            visible: text !== ""
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            text: root.texts.address || ""
            color: Theme.colors.ink
        }
        Repeater {
            model: root.texts.dropoffs || []
            delegate: ColumnLayout {
                id: fold
                required property var modelData
                required property int index
                property bool opened: false
                objectName: "order-tile-dropoff-" + index
                Layout.fillWidth: true
                spacing: 2
                ItemDelegate {
                    objectName: "order-tile-dropoff-toggle-" + fold.index
                    Layout.fillWidth: true
                    onClicked: fold.opened = !fold.opened
                    contentItem: ColumnLayout {
                        Line {
                            text: fold.modelData.title
                        }
                        Line {
                            text: fold.modelData.subtitle
                            color: Theme.colors.inkMuted
                        }
                    }
                }
                Line {
                    visible: fold.opened && text !== ""
                    text: fold.modelData.note
                }
                Line {
                    visible: fold.opened && text !== ""
                    text: fold.modelData.method
                }
            }
        }
    }
}
