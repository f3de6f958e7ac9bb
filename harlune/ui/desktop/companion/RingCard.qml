import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The ring card's content: who calls on which line, and the choices the ring offers.
ColumnLayout {
    id: root
    property QtObject overlay: null
    readonly property bool withJoin: root.overlay ? root.overlay.withJoin : false
    spacing: 0

    Text {
        objectName: "ring-header"
        Layout.fillWidth: true
        text: root.overlay ? root.overlay.header : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: "#8FA6C2"
        font.family: Theme.plexMono
        font.pointSize: 11 * Theme.pt
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Rectangle {
        Layout.topMargin: 14
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 64
        implicitHeight: 64
        radius: 32
        color: Kit.mix(Theme.colors.navy, "white", 0.1)
        border.width: 2
        border.color: Theme.amber
        Icon {
            anchors.centerIn: parent
            name: "call"
            size: 28
            color: Theme.amber
        }
    }
    Text {
        objectName: "ring-from"
        Layout.topMargin: 12
        Layout.fillWidth: true
        text: root.overlay ? root.overlay.from : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font.family: Theme.bricolage
        font.pointSize: 22 * Theme.pt
        font.bold: true
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Text {
        objectName: "ring-number"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.overlay ? root.overlay.number : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        // Without join details it is a number; with them the assistant's note, a sentence.
        font.family: root.withJoin ? Theme.plex : Theme.plexMono
        font.pointSize: (root.withJoin ? 14 : 16) * Theme.pt
        wrapMode: root.withJoin ? Text.Wrap : Text.NoWrap
        maximumLineCount: root.withJoin ? 6 : 1
        elide: Text.ElideRight
    }
    Text {
        objectName: "ring-hint"
        Layout.topMargin: 6
        Layout.fillWidth: true
        visible: text !== ""
        text: root.overlay ? root.overlay.hint : ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: "#C9D6E6"
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
        wrapMode: Text.Wrap
    }
    // Without join details: take it here or let the assistant answer, and decline below.
    RowLayout {
        Layout.topMargin: 20
        Layout.fillWidth: true
        visible: !root.withJoin
        spacing: 8
        Btn {
            objectName: root.withJoin ? "" : "ring-answer-here"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Answer here"
            kind: "green"
            press: () => root.overlay.answer("me")
        }
        Btn {
            objectName: root.withJoin ? "" : "ring-let-duz"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Let Duz"
            kind: "amber"
            press: () => root.overlay.answer("ai")
        }
    }
    Btn {
        objectName: root.withJoin ? "" : "ring-decline"
        Layout.topMargin: 8
        Layout.fillWidth: true
        visible: !root.withJoin
        label: "Decline"
        kind: "danger"
        press: () => root.overlay.answer("decline")
    }
    // With them: take the call over, or decline it.
    RowLayout {
        Layout.topMargin: 20
        Layout.fillWidth: true
        visible: root.withJoin
        spacing: 8
        Btn {
            objectName: root.withJoin ? "ring-answer" : ""
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Answer"
            kind: "green"
            press: () => root.overlay.answer("me")
        }
        Btn {
            objectName: root.withJoin ? "ring-decline" : ""
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "Decline"
            kind: "danger"
            press: () => root.overlay.answer("decline")
        }
    }
}
