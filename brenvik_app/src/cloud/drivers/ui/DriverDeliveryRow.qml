import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One delivery of the driver page: the state's icon, the title and subtitle, and at the end a green check
// for a delivered one or "Now" for the order the driver is driving to.
Rectangle {
    id: row
    required property var row
    property string nowText: ""
    objectName: "driver-delivery-" + row.row.deliveryId
    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    color: Theme.colors.surface
    radius: 8

    RowLayout {
        x: 12
        width: row.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Icon {
            name: row.row.icon === "waiting" ? "clock" : row.row.icon === "onTheWay" ? "local_shipping" : "check_circle"
            color: row.row.delivered ? Theme.colors.greenInk : Theme.colors.ink
            size: 22
        }
        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.pixelSize: 15
            }
            Muted {
                Layout.fillWidth: true
                text: row.row.subtitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Icon {
            visible: row.row.delivered
            name: "check"
            color: Theme.colors.greenInk
            size: 20
        }
        Text {
            objectName: "driver-delivery-now-" + row.row.deliveryId
            visible: row.row.now
            text: row.nowText
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.bold: true
        }
    }
}
