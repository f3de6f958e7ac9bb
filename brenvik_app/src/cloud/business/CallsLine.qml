import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One call of the list: the outcome icon, the title with its muted line, and at the end side when it was and
// how long it took; the whole row opens the call.
Item {
    id: root
    property string key: ""
    property string outcome: ""
    property string icon: ""
    property string tone: "neutral"
    property string label: ""
    property string title: ""
    property string subtitle: ""
    property string when: ""
    property string duration: ""
    property var open: null
    objectName: root.key
    implicitHeight: row.implicitHeight + 24
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.open) root.open()
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12
        CallsOutcomeIcon {
            objectName: root.key + "-" + root.outcome
            icon: root.icon
            tone: root.tone
            label: root.label
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                size: 12
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            spacing: 2
            Muted {
                Layout.alignment: Qt.AlignRight
                text: root.when
                textFormat: Text.PlainText
                size: 12
            }
            Muted {
                Layout.alignment: Qt.AlignRight
                visible: root.duration !== ""
                text: root.duration
                textFormat: Text.PlainText
                size: 12
            }
        }
    }
}
