import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One website payment of the month: title, tips, payment fee and the detail line, with its status chip.
Item {
    id: root
    required property string key
    required property string title
    required property string tips
    required property string feeLine
    required property string feeRate
    required property string detail
    required property string chip
    required property string tone
    objectName: root.key
    implicitHeight: row.implicitHeight + 12

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.bold: true
            }
            Text {
                visible: root.tips !== ""
                Layout.fillWidth: true
                text: root.tips
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.pixelSize: 13
            }
            Text {
                visible: root.feeLine !== ""
                Layout.fillWidth: true
                text: root.feeLine
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.pixelSize: 13
            }
            Muted {
                visible: root.feeRate !== ""
                size: 11
                text: root.feeRate
            }
            Muted {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: root.detail
            }
        }
        Pill {
            label: root.chip
            tone: root.tone
        }
    }
}
