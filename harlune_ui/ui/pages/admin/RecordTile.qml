import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One record of an admin list: an optional leading view, the title with a muted line under it, the record's
// controls at the end, and a divider under all but the last.
Item {
    id: root
    property Component leading: null
    property string title: ""
    property string subtitle: ""
    property bool mono: false
    property bool noDivider: false
    default property alias controls: controlsRow.data
    implicitHeight: row.implicitHeight + 28 + (root.noDivider ? 0 : 1)

    RowLayout {
        id: row
        x: 20
        y: 14
        width: root.width - 40
        spacing: 12
        Loader {
            active: root.leading !== null
            visible: active
            sourceComponent: root.leading
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "tile-title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Muted {
                objectName: "tile-subtitle"
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                mono: root.mono
                text: root.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            id: controlsRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
        }
    }
    Rectangle {
        visible: !root.noDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }
}
