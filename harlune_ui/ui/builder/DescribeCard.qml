import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// "Describe your own": a navy card that starts the create-app wizard when tapped.
AbstractButton {
    id: root
    property var words: ({})
    property var tap: null
    objectName: "describe-card"
    implicitHeight: 246
    Accessible.name: root.words.describeYourOwn || ""
    onClicked: if (typeof root.tap === "function") root.tap()
    background: Rectangle {
        radius: 10
        color: "#10233A"
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "white"
            opacity: root.down ? 0.08 : 0
        }
    }
    contentItem: ColumnLayout {
        spacing: 12
        anchors.margins: 18
        Rectangle {
            Layout.topMargin: 18
            Layout.leftMargin: 18
            width: 44
            height: 44
            radius: 12
            color: "#F2A93B"
            Icon {
                anchors.centerIn: parent
                name: "auto_fix_high"
                size: 22
                color: "#10233A"
            }
        }
        Text {
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.fillWidth: true
            text: root.words.describeYourOwn || ""
            color: "white"
            font.family: Theme.bricolage
            font.pointSize: 18 * Theme.pt
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.fillWidth: true
            text: root.words.describeText || ""
            color: "#C9D6E6"
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }
        Item {
            Layout.fillHeight: true
        }
        Text {
            Layout.leftMargin: 18
            Layout.bottomMargin: 18
            text: (root.words.start || "") + "  →"
            color: "#F2A93B"
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
}
