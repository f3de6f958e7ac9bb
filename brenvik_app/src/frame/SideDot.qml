import QtQuick
import Harlune.Ui.Theme
import Brenvik.Frame

// A side's dot: its primary accent colour ringed in white.
Rectangle {
    id: root
    // "business" or "customer".
    property string side: "business"
    property real size: 9
    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size
    radius: root.size / 2
    color: FrameHeaderTexts.sideColour(root.side, Theme.dark)
    border.width: 1.5
    border.color: Qt.rgba(1, 1, 1, 0.75)
}
