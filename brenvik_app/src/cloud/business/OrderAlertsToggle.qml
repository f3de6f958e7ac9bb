import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One switch of the alerts form: icon, bold title, muted line and the switch ("<key>-switch"). It shows
// the value it is given and reports a toggle through `change`; without `active` it shows the value only.
Rectangle {
    id: root
    property string icon: ""
    property string title: ""
    property string line: ""
    property bool value: false
    property bool active: true
    property var change: null
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Icon {
            name: root.icon
            color: root.active ? Theme.colors.amberInk : Theme.colors.inkMuted
            size: 22
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: root.objectName + "-title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.bold: true
                font.pointSize: 13.5 * Theme.pt
                wrapMode: Text.Wrap
            }
            Text {
                objectName: root.objectName + "-line"
                Layout.fillWidth: true
                text: root.line
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
                wrapMode: Text.Wrap
            }
        }
        KitSwitch {
            objectName: root.objectName + "-switch"
            drawScale: 0.8
            checked: root.value
            enabled: root.active && typeof root.change === "function"
            // The card shows the owner's value; a toggle only reports the wish.
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => root.value)
                root.change(wanted)
            }
        }
    }
}
