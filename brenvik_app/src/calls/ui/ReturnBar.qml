import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Calls

// The green bar across the top while a voice call's screen is minimised; a tap anywhere brings it back.
Rectangle {
    id: root
    objectName: "call-return"
    property CallScreenModel model: null
    // The system's top inset, which the bar's colour fills.
    property real topInset: 0

    implicitHeight: root.topInset + row.implicitHeight + 20
    color: "#2BB673"
    LayoutMirroring.enabled: root.model && root.model.rightToLeft
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.Button
    Accessible.name: root.model ? root.model.returnText : ""

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: root.topInset + 10
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 10

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "call"
            size: 18
            color: "white"
        }
        Text {
            objectName: "call-return-text"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 28 - 10 - clock.width
            text: root.model ? root.model.returnText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: "white"
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        Text {
            id: clock
            objectName: "call-return-state"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model ? root.model.returnStateText : ""
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            Accessible.ignored: true
        }
    }
    TapHandler {
        onTapped: root.model.restore()
    }
}
