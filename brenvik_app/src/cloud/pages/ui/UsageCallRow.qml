import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One call of the usage report: when it ended and what it used, its charge at the end; a line above every
// row but the first.
Item {
    id: root
    property bool first: false
    property string titleText: ""
    property string lineText: ""
    property string amountText: ""

    Rectangle {
        visible: !root.first
        width: parent.width
        height: 1
        color: Theme.colors.lineColor
    }
    RowLayout {
        anchors.fill: parent
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            Text {
                objectName: root.objectName + "-title"
                Layout.fillWidth: true
                text: root.titleText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: root.objectName + "-line"
                Layout.fillWidth: true
                size: 12.5
                text: root.lineText
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Text {
            objectName: root.objectName + "-amount"
            Layout.alignment: Qt.AlignVCenter
            text: root.amountText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
}
