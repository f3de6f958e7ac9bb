import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The filled Update button: the update icon, or a small spinner in its place while an update runs (the button
// is then disabled).
T.AbstractButton {
    id: root
    property string label: ""
    property bool busy: false
    property var press: null
    readonly property var look: Kit.btn(Theme.colors, Theme.accent, "primary", false, false, root.enabled)
    enabled: !root.busy && typeof root.press === "function"
    focusPolicy: Qt.StrongFocus
    implicitHeight: root.look.height
    implicitWidth: 16 + 7 + labelText.implicitWidth + 2 * root.look.inset
    leftPadding: root.look.inset
    rightPadding: root.look.inset
    Accessible.name: root.label
    onClicked: root.press()

    background: Rectangle {
        color: root.look.fill
        radius: 6
        border.width: 1
        border.color: root.look.border
        opacity: root.down ? 0.85 : 1
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 7
            Item {
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                Icon {
                    objectName: "banner-update-icon"
                    visible: !root.busy
                    anchors.centerIn: parent
                    name: "system_update"
                    size: 16
                    color: root.look.ink
                }
                Spinner {
                    objectName: "banner-update-spinner"
                    visible: root.busy
                    anchors.centerIn: parent
                    size: 14
                    stroke: 2
                    color: root.look.ink
                }
            }
            Text {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                color: root.look.ink
                font.family: Theme.plex
                font.pointSize: root.look.labelSize * Theme.pt
                font.weight: Font.DemiBold
            }
        }
    }
}
