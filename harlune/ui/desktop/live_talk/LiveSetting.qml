import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// One of the live voice's settings: its muted label beside its control.
Row {
    id: root
    property string label: ""
    default property alias control: holder.data
    spacing: 8
    Muted {
        anchors.verticalCenter: parent.verticalCenter
        size: 12.5
        text: root.label
        wrapMode: Text.NoWrap
    }
    Item {
        id: holder
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        width: implicitWidth
        height: implicitHeight
    }
}
