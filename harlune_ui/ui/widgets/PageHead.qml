import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The head of a page: above 760 wide one row (title block, then actions); else stacked.
Item {
    id: root
    property string title: ""
    property string subtitle: ""
    default property alias actions: actionFlow.data
    readonly property bool inRow: Kit.pageHeadInRow(root.width)
    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight + 22

    GridLayout {
        id: grid
        width: root.width
        columns: root.inRow ? 2 : 1
        columnSpacing: 16
        rowSpacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: root.inRow ? Qt.AlignBottom : Qt.AlignLeft
            spacing: 6
            Text {
                objectName: "page-title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(28)
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            Text {
                visible: root.subtitle !== ""
                Layout.fillWidth: true
                Layout.maximumWidth: 660
                text: root.subtitle
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 4
            }
        }
        Flow {
            id: actionFlow
            objectName: "page-actions"
            visible: children.length > 0
            Layout.alignment: root.inRow ? Qt.AlignBottom : Qt.AlignLeft
            Layout.fillWidth: !root.inRow
            Layout.preferredWidth: root.inRow ? implicitWidth : -1
            spacing: 8
        }
    }
}
