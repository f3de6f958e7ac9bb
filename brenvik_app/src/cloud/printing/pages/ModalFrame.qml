import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A modal card over the whole page: the page behind is dimmed, and a tap beside the card dismisses it.
Item {
    id: root
    property bool shown: false
    property var dismiss: null
    property real cardWidth: 460
    default property alias content: body.data
    anchors.fill: parent
    visible: root.shown
    z: 50

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MouseArea {
            anchors.fill: parent
            onClicked: if (typeof root.dismiss === "function") root.dismiss()
        }
    }
    Rectangle {
        id: card
        objectName: "modal-card"
        anchors.centerIn: parent
        width: Math.min(root.cardWidth, root.width - 32)
        height: Math.min(flick.contentHeight + 40, root.height - 32)
        radius: 12
        color: Theme.colors.surface
        border.color: Theme.colors.lineColor
        // Taps on the card stay on it.
        MouseArea { anchors.fill: parent }
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 20
            contentWidth: width
            contentHeight: body.implicitHeight
            clip: true
            Column {
                id: body
                width: flick.width
                spacing: 12
            }
        }
    }
}
