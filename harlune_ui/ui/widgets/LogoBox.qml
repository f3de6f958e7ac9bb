import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A square icon badge; highlighted is amber, plain has a border.
Rectangle {
    id: root
    property string icon: ""
    property bool highlighted: false
    implicitWidth: 38
    implicitHeight: 38
    radius: 9
    color: root.highlighted ? Theme.colors.amberSoft : Theme.colors.pageBg
    border.width: root.highlighted ? 0 : 1
    border.color: Theme.colors.lineColor
    Icon {
        anchors.centerIn: parent
        name: root.icon
        size: 19
        color: root.highlighted ? Theme.colors.amberInk : Theme.colors.ink
    }
}
