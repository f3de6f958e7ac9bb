import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// An icon on a soft amber square: 40 by 40, corners of 12, the amber at 18 % behind the icon in full amber.
Rectangle {
    id: root
    property string iconName: ""
    implicitWidth: 40
    implicitHeight: 40
    radius: 12
    color: Theme.alpha(Theme.amber, 0.18)

    Icon {
        objectName: root.objectName !== "" ? root.objectName + "-icon" : ""
        anchors.centerIn: parent
        name: root.iconName
        size: 22
        color: Theme.amber
    }
}
