import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The large action button of the driver's hand-over and payment steps. Without an action it is disabled:
// its fill at half opacity and its text at 60 %.
T.AbstractButton {
    id: root
    property string label: ""
    property string iconName: ""
    property var press: null
    property bool primary: false
    property bool positive: false
    property bool large: false
    readonly property bool active: typeof root.press === "function"
    readonly property color fillColor: root.positive ? "#2BB673"
                                       : root.primary ? Theme.accent.accentPrimary : Theme.colors.surface
    readonly property color textColor: root.positive ? "#FFFFFF"
                                       : root.primary ? Theme.accent.accentOnPrimary : Theme.colors.ink
    readonly property color borderColor: root.positive ? "#2BB673"
                                         : root.primary ? Theme.accent.accentPrimary : Theme.colors.lineColor
    enabled: root.active
    focusPolicy: Qt.StrongFocus
    implicitHeight: root.large ? 64 : 52
    implicitWidth: row.implicitWidth + 32
    Accessible.name: root.label
    onClicked: root.press()

    background: Item {
        Rectangle {
            objectName: "big-button-fill"
            anchors.fill: parent
            color: root.fillColor
            radius: 6
            opacity: root.active ? (root.down ? 0.85 : 1) : 0.5
        }
        // The border stays whole: only the fill fades.
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: 6
            border.width: 1
            border.color: root.borderColor
        }
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: root.iconName !== "" ? 10 : 0
            opacity: root.active ? 1 : 0.6
            Icon {
                visible: root.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: root.large ? 24 : 20
                color: root.textColor
            }
            Text {
                objectName: "big-button-label"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.availableWidth - 32 - (root.iconName !== "" ? (root.large ? 34 : 30) : 0))
                text: root.label
                textFormat: Text.PlainText
                color: root.textColor
                font.family: Theme.plex
                font.pointSize: (root.large ? 18 : 15) * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
