import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One offered business: a timer when accepted, a shop front otherwise; its title, the muted subtitle
// and, for a waiting offer, its buttons in a wrapping row.
Rectangle {
    id: root
    property string title: ""
    property string subtitle: ""
    property bool accepted: false
    default property alias actions: buttons.data
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignTop
            name: root.accepted ? "timer" : "storefront"
            size: 22
            color: Theme.colors.ink
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: root.objectName + "-title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: root.objectName + "-subtitle"
                Layout.fillWidth: true
                size: 12.5
                text: root.subtitle
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            Flow {
                id: buttons
                Layout.fillWidth: true
                Layout.topMargin: visible ? 6 : 0
                visible: !root.accepted && children.length > 0
                spacing: 6
            }
        }
    }
}
