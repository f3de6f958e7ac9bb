import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Devices

// "Paired devices": the devices section under its page head.
Item {
    id: root
    property QtObject model: null
    objectName: "devices-page"

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 18

            PageHead {
                Layout.fillWidth: true
                title: "Paired devices"
                subtitle: "Phones and other computers connected to this one. Calls ring there first."
            }
            PhonesSection {
                Layout.fillWidth: true
                model: root.model
            }
        }
    }
}
