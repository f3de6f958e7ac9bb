import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// Stands for a stage screen that is not part of this build yet: the stage in plain words, that the screen
// is not available, and a way out. Extra actions (the referral landing's two buttons) come as children.
Item {
    id: root
    property string stageWords: ""
    property string notAvailableText: ""
    // Empty: no sign-out button.
    property string signOutLabel: ""
    default property alias actions: extra.data
    // Below everything else, as wide as the column.
    property Component wayOut: null
    signal signOut
    objectName: "stage-placeholder"

    Column {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        spacing: 12

        Text {
            objectName: "stage-name"
            width: parent.width
            text: root.stageWords
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Muted {
            objectName: "stage-not-available"
            width: parent.width
            text: root.notAvailableText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Column {
            id: extra
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
        }
        Btn {
            objectName: "stage-sign-out"
            visible: root.signOutLabel !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            label: root.signOutLabel
            kind: "ghost"
            press: () => root.signOut()
        }
        Loader {
            objectName: "stage-way-out"
            width: parent.width
            active: root.wayOut !== null
            sourceComponent: root.wayOut
        }
    }
}
