import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The filled button of the sign-in screen: navy on light, amber on dark; a spinner and the busy label while
// busy. Without an action it is disabled.
T.AbstractButton {
    id: root
    property string label: ""
    property string busyLabel: ""
    property bool busy: false
    property var press: null
    // The spinner's size while busy.
    property real ringSize: 16
    readonly property color fill: Theme.dark ? "#F2A93B" : "#10233A"
    readonly property color ink: Theme.dark ? "#10233A" : "#FFFFFF"
    readonly property string shownLabel: root.busy && root.busyLabel !== "" ? root.busyLabel : root.label
    enabled: typeof root.press === "function"
    focusPolicy: Qt.StrongFocus
    implicitHeight: 46
    implicitWidth: 200
    Accessible.role: Accessible.Button
    Accessible.name: root.shownLabel
    onClicked: root.press()
    Keys.onReturnPressed: if (root.enabled) root.press()
    Keys.onEnterPressed: if (root.enabled) root.press()

    background: Rectangle {
        radius: 6
        color: root.fill
        opacity: root.enabled ? 1 : 0.55
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.colors.blueInk
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: root.busy && root.shownLabel !== "" ? 10 : 0
            Spinner {
                objectName: "submit-spinner"
                visible: root.busy
                size: root.ringSize
                stroke: 2
                color: root.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.shownLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.ink
                opacity: root.enabled ? 1 : 0.85
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
