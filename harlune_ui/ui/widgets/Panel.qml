import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A card: surface fill, radius 10, a 1-pixel border and, in light appearance, one soft shadow.
T.Control {
    id: root
    default property alias child: root.contentItem
    property real hInset: 20
    property real vInset: 18
    property color borderColor: Theme.colors.lineColor
    leftPadding: root.hInset
    rightPadding: root.hInset
    topPadding: root.vInset
    bottomPadding: root.vInset
    implicitWidth: root.implicitContentWidth + root.leftPadding + root.rightPadding
    implicitHeight: root.implicitContentHeight + root.topPadding + root.bottomPadding

    background: Item {
        // Shadow #10233A at alpha 13/255, offset (0, 4), blur 16: drawn as a few widening rings. Anchored, not
        // sized from their parent: when the panel's page goes, the rings outlive it for a moment without one.
        Repeater {
            model: Theme.dark ? 0 : 4
            Rectangle {
                required property int index
                readonly property real spread: (index + 1) * 2
                anchors.fill: parent
                anchors.leftMargin: -spread
                anchors.rightMargin: -spread
                anchors.topMargin: 4 - spread
                anchors.bottomMargin: -4 - spread
                radius: 10 + spread
                color: Qt.rgba(0x10 / 255, 0x23 / 255, 0x3a / 255, 0.05 / 4 * (4 - index) / 2.5)
            }
        }
        Rectangle {
            objectName: "panel-card"
            anchors.fill: parent
            color: Theme.colors.surface
            radius: 10
            border.width: 1
            border.color: root.borderColor
        }
    }
}
