import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// The call this device took, over the whole window: how joining goes, who passed it and their note, and
// Mute and Hang up at the bottom.
Rectangle {
    id: root
    property QtObject model: null
    objectName: "passed-call"
    color: Theme.colors.navy

    PassedCallModel {
        id: call
        model: root.model
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 0

        Item {
            Layout.fillHeight: true
        }
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "call"
            size: 40
            color: Theme.amber
        }
        Text {
            objectName: "passed-call-status"
            Layout.topMargin: 12
            Layout.fillWidth: true
            text: call.status
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: Theme.bricolage
            font.pointSize: 22 * Theme.pt
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
        Text {
            objectName: "passed-call-from"
            Layout.topMargin: 8
            Layout.fillWidth: true
            text: call.passedBy
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: "#C9D6E6"
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "passed-call-brief"
            Layout.topMargin: 14
            Layout.fillWidth: true
            visible: call.brief !== ""
            text: call.brief
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            wrapMode: Text.Wrap
            maximumLineCount: 8
            elide: Text.ElideRight
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Btn {
                objectName: "passed-call-mute"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: call.muteLabel
                press: () => call.toggleMute()
            }
            Btn {
                objectName: "passed-call-hang-up"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Hang up"
                iconName: "call_end"
                kind: "danger"
                Accessible.name: "Hang up"
                press: () => call.hangUp()
            }
        }
    }
}
