import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The one button style. Without an action it is disabled but keeps its full size.
T.AbstractButton {
    id: root
    property string label: ""
    property var press: null
    property string iconName: ""
    property string kind: "normal"
    property bool small: false
    property bool big: false
    readonly property var look: Kit.btn(Theme.colors, Theme.accent, root.kind, root.small, root.big, root.enabled)
    enabled: typeof root.press === "function"
    focusPolicy: Qt.StrongFocus
    implicitHeight: root.look.height
    readonly property real iconWidth: root.iconName !== "" ? root.look.iconSize : 0
    readonly property real gap: root.iconName !== "" && root.label !== "" ? 7 : 0
    // The label's width on one line at its full size. Measured apart from the label itself: a fitted text's
    // implicit width follows the width it is given, so binding one to the other loops.
    readonly property real labelWidth: root.label !== "" ? natural.implicitWidth : 0
    implicitWidth: root.iconWidth + root.gap + root.labelWidth + 2 * root.look.inset
    leftPadding: root.look.inset
    rightPadding: root.look.inset
    Accessible.name: root.label
    onClicked: root.press()

    // Lays the label out unconstrained, only to measure it.
    Text {
        id: natural
        visible: false
        textFormat: Text.PlainText
        text: root.label
        font: labelText.font
    }

    background: Rectangle {
        color: root.look.fill
        radius: 6
        border.width: 1
        border.color: root.look.border
        opacity: root.down ? 0.85 : 1
    }
    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: root.gap
            Icon {
                visible: root.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: root.look.iconSize
                color: root.look.ink
            }
            Text {
                textFormat: Text.PlainText
                id: labelText
                objectName: "btn-label"
                visible: root.label !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(root.labelWidth, root.availableWidth - root.iconWidth - root.gap)
                text: root.label
                color: root.look.ink
                font.family: Theme.plex
                font.pointSize: root.look.labelSize * Theme.pt
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 9 * Theme.pt
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
