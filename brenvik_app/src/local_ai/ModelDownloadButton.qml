import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The compact download button of a model row, in the accent colour; without an action it is disabled.
T.AbstractButton {
    id: root
    property string label: ""
    property var press: null
    property string iconName: "download"
    enabled: typeof root.press === "function"
    implicitHeight: 28
    implicitWidth: row.implicitWidth + 24
    Accessible.name: root.label
    onClicked: root.press()

    background: Rectangle {
        radius: 6
        color: Theme.accent.accentPrimary
        border.width: 1
        border.color: Theme.accent.accentPrimary
        opacity: root.enabled ? (root.down ? 0.85 : 1) : 0.5
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 7
            opacity: root.enabled ? 1 : 0.6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 14
                color: Theme.accent.accentOnPrimary
            }
            Text {
                id: downloadLabel
                objectName: "download-label"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(downloadLabelWidth.implicitWidth, 260)
                text: root.label
                color: Theme.accent.accentOnPrimary
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                NaturalWidth { id: downloadLabelWidth; of: downloadLabel }
            }
        }
    }
}
