import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The title row of a page inside the frame: the title across the width and, in a narrow frame, the frame's
// menu button at its end; 22 of space follow below.
Item {
    id: root
    property string title: ""
    property string wording: "en"
    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight + 22

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 12
        Text {
            objectName: "frame-page-title"
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(24)
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        FrameMenuButton {
            wording: root.wording
        }
    }
}
