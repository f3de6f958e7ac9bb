import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// The plain row of the side menu and the place switcher: an icon (or a leading view in its slot), the label
// and an optional trailing view. Without `tap` it only shows; with one the whole row is one button.
T.AbstractButton {
    id: root
    property string iconName: ""
    // Replaces the icon in its 19-wide slot.
    property Component leading: null
    property string label: ""
    // Called on a tap; null: the row is inert.
    property var tap: null
    property Component trailing: null
    property real indent: 0
    property var accent: Theme.accent
    readonly property bool tappable: typeof root.tap === "function"

    enabled: root.tappable
    hoverEnabled: root.tappable
    focusPolicy: root.tappable ? Qt.StrongFocus : Qt.NoFocus
    LayoutMirroring.childrenInherit: true
    leftPadding: 12 + (root.mirrored ? 0 : root.indent)
    rightPadding: 12 + (root.mirrored ? root.indent : 0)
    implicitHeight: Math.max(44, line.implicitHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.Button
    Accessible.name: root.label

    onClicked: {
        if (root.tappable)
            root.tap();
    }

    background: Rectangle {
        radius: 6
        color: root.tappable && root.hovered ? root.accent.accentRaised : "transparent"
        border.width: root.visualFocus ? 2.5 : 0
        border.color: Theme.amber
    }

    contentItem: RowLayout {
        id: line
        spacing: 12
        Item {
            Layout.preferredWidth: 19
            Layout.preferredHeight: 19
            Loader {
                anchors.centerIn: parent
                sourceComponent: root.leading !== null ? root.leading : (root.iconName !== "" ? plainIcon : null)
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.label
            textFormat: Text.PlainText
            color: root.accent.accentText
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Loader {
            active: root.trailing !== null
            visible: active
            sourceComponent: root.trailing
        }
    }

    Component {
        id: plainIcon
        Icon {
            name: root.iconName
            size: 19
            color: root.accent.accentText
        }
    }
}
