import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The outlined button of the sign-in screen with its icon and, when given, a mark ("Last used") beside a
// label of up to two lines. Without an action it is disabled.
T.AbstractButton {
    id: root
    property string label: ""
    property string iconName: ""
    property string mark: ""
    property var press: null
    // Another picture in place of the icon (the "G" of Google).
    property Component picture: null
    enabled: typeof root.press === "function"
    focusPolicy: Qt.StrongFocus
    implicitHeight: Math.max(46, row.implicitHeight + 16)
    implicitWidth: 200
    Accessible.role: Accessible.Button
    Accessible.name: root.mark !== "" ? root.label + ", " + root.mark : root.label
    onClicked: root.press()
    Keys.onReturnPressed: if (root.enabled) root.press()

    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.colors.blueInk : Theme.colors.lineColor
        opacity: root.enabled ? 1 : 0.55
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: 10
            Loader {
                active: root.picture !== null || root.iconName !== ""
                sourceComponent: root.picture ? root.picture : iconPicture
            }
            Text {
                objectName: "outline-label"
                Layout.fillWidth: true
                text: root.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: root.mark !== "" ? 2 : 1
                elide: Text.ElideRight
                color: Theme.colors.ink
                opacity: root.enabled ? 1 : 0.85
                font.family: Theme.plex
                font.pointSize: 14.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Pill {
                objectName: "last-used"
                visible: root.mark !== ""
                label: root.mark
                tone: "blue"
            }
        }
    }
    Component {
        id: iconPicture
        Icon {
            name: root.iconName
            size: 20
            color: Theme.colors.ink
        }
    }
}
