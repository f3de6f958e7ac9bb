import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview

// One style preset as a card to pick: its miniature, name, marks and what it suits. The host keeps the
// selection and lays the cards out; a tap anywhere runs `tap`.
Rectangle {
    id: root
    property string styleId: ""
    property bool selected: false
    property bool suggested: false
    property string accent: ""
    property string name: ""
    property var tap: null
    property color highlight: Theme.amber
    property color lineColour: Theme.colors.lineColor
    readonly property alias preview: preview

    objectName: "style-" + root.styleId
    width: 220
    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: "transparent"
    border.width: root.selected ? 2 : 1
    border.color: root.selected ? root.highlight : root.lineColour

    Accessible.role: Accessible.Button
    Accessible.name: preview.look.title
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.activate()

    function activate() {
        if (typeof root.tap === "function")
            root.tap();
    }

    Rectangle {
        // The pressed splash, inside the card's corners.
        anchors.fill: parent
        anchors.margins: root.border.width
        radius: root.radius - root.border.width
        color: Theme.colors.ink
        opacity: area.pressed ? 0.08 : (area.containsMouse ? 0.03 : 0)
    }

    ColumnLayout {
        id: content
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8

        PresetPreview {
            id: preview
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            styleId: root.styleId
            name: root.name
            verb: "Order"
            accent: root.selected ? root.accent : ""
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "style-name-" + root.styleId
                Layout.fillWidth: true
                text: preview.look.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                objectName: "style-suggested-" + root.styleId
                visible: root.suggested
                text: "Suggested"
                textFormat: Text.PlainText
                color: root.highlight
                font.family: Theme.plex
                font.pointSize: 10.5 * Theme.pt
                font.weight: Font.Bold
            }
            Icon {
                objectName: "style-check-" + root.styleId
                visible: root.selected
                name: "check_circle"
                size: 16
                color: root.highlight
            }
        }
        Text {
            objectName: "style-good-for-" + root.styleId
            Layout.fillWidth: true
            text: preview.look.goodFor
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 11 * Theme.pt
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }
}
