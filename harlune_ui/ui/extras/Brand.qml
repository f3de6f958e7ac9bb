import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras

// The brand at the top of the sidebar: the host's, else the default mark.
Item {
    id: root
    readonly property var custom: UiExtras.brandView()
    implicitWidth: root.custom ? hostBrand.implicitWidth : mark.implicitWidth
    implicitHeight: root.custom ? hostBrand.implicitHeight : mark.implicitHeight

    Loader {
        id: hostBrand
        objectName: "brand-host"
        active: root.custom !== null
        sourceComponent: root.custom
    }
    Row {
        id: mark
        objectName: "brand-mark"
        visible: root.custom === null
        spacing: 10
        Rectangle {
            width: 30
            height: 30
            radius: 8
            color: "#22406A"
            Icon {
                anchors.centerIn: parent
                name: "equalizer"
                size: 18
                color: "#F2A93B"
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.StyledText
            // The name in three runs, the middle one amber.
            text: "Har<font color=\"#F2A93B\">lu</font>ne"
            color: "white"
            font.family: Theme.bricolage
            font.pointSize: 19 * Theme.pt
            font.weight: Font.Bold
            font.letterSpacing: -0.4
            maximumLineCount: 1
        }
    }
}
