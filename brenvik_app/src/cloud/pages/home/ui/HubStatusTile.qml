import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A status tile: a card at least 120 high with a line-colour border. Ordinarily an icon badge and a chevron
// head it, then the title in bold 15 and the text in muted 12.5; the status layout puts the amber icon
// beside the title and keeps room for a taller text. While busy a bar in the line colour stands in for the
// text, labelled for screen readers with `busyLabel`. With a `press` action the whole card reacts to a tap,
// or to Space or Enter while it has focus.
T.AbstractButton {
    id: root
    property string iconName: ""
    property string title: ""
    property string value: ""
    property var press: null
    property bool busy: false
    property bool statusLayout: false
    // "Loading {title}" in the view's wording.
    property string busyLabel: ""
    readonly property bool hasAction: typeof root.press === "function"
    enabled: root.hasAction
    focusPolicy: root.hasAction ? Qt.StrongFocus : Qt.NoFocus
    implicitHeight: Math.max(120, column.implicitHeight + 2 * 14)
    Accessible.role: root.hasAction ? Accessible.Button : Accessible.StaticText
    Accessible.name: root.busy ? root.busyLabel : root.title + ". " + root.value
    onClicked: if (root.hasAction) root.press()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        color: root.down ? Theme.alpha(Theme.colors.lineColor, 0.35) : Theme.colors.surface
        radius: 10
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
    }
    contentItem: Item {
        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 0

            // Ordinary layout: the badge at the start, the chevron at the end.
            RowLayout {
                visible: !root.statusLayout
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                HubBadge {
                    objectName: root.objectName !== "" ? root.objectName + "-badge" : ""
                    iconName: root.iconName
                }
                Item { Layout.fillWidth: true }
                Icon {
                    objectName: root.objectName !== "" ? root.objectName + "-chevron" : ""
                    name: "expand"
                    size: 18
                    color: Theme.colors.inkMuted
                    // Points to the end of the line in right-to-left text too.
                    rotation: root.LayoutMirroring.enabled ? 90 : -90
                }
            }
            // The title, in the status layout after the amber icon in a row at least 48 high.
            RowLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: root.statusLayout ? 48 : 0
                spacing: 8
                Icon {
                    objectName: root.objectName !== "" ? root.objectName + "-icon" : ""
                    visible: root.statusLayout
                    Layout.alignment: Qt.AlignVCenter
                    name: root.iconName
                    size: 20
                    color: Theme.amber
                }
                Text {
                    objectName: root.objectName + "-title"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.Bold
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.minimumHeight: root.statusLayout ? 108 : 0
                implicitHeight: root.busy ? bar.implicitHeight : valueText.implicitHeight
                Muted {
                    id: valueText
                    objectName: root.objectName + "-value"
                    visible: !root.busy
                    width: parent.width
                    text: root.value
                    size: 12.5
                    maximumLineCount: 3
                    horizontalAlignment: Text.AlignLeft
                }
                Rectangle {
                    id: bar
                    objectName: root.objectName + "-loading"
                    visible: root.busy
                    width: parent.width
                    implicitHeight: root.statusLayout ? 108 : 30
                    height: implicitHeight
                    radius: 4
                    color: Theme.colors.lineColor
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: root.busyLabel
                }
            }
        }
    }
}
