import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras

// The set-up's side column: the brand, one row per step (done, current or later), and the privacy line at
// the foot of the panel.
Item {
    id: root
    property var steps: []
    property string note: ""
    implicitHeight: Math.max(column.implicitHeight, root.parent ? root.parent.height : 0)

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        Brand {}
        ColumnLayout {
            id: rows
            Layout.topMargin: 40
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: root.steps
                RowLayout {
                    id: row
                    required property var modelData
                    readonly property string phase: modelData.state
                    objectName: "wizard-step-" + (modelData.number - 1)
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 12
                    Rectangle {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        radius: 12
                        color: row.phase === "done" ? Theme.green : row.phase === "current" ? Theme.amber : "transparent"
                        border.width: row.phase === "later" ? 1 : 0
                        border.color: Theme.blue
                        Text {
                            anchors.centerIn: parent
                            visible: row.phase === "done"
                            text: "\u2713"
                            color: "white"
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: row.phase !== "done"
                            text: row.modelData.number
                            color: row.phase === "current" ? Theme.navy : "#C9D6E6"
                            font.family: Theme.plexMono
                            font.pointSize: 11 * Theme.pt
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        color: row.phase === "current" ? "white" : "#C9D6E6"
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: row.phase === "current" ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                    }
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
        Text {
            id: footer
            objectName: "wizard-privacy"
            Layout.fillWidth: true
            text: root.note
            textFormat: Text.PlainText
            color: "#6F86A3"
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            wrapMode: Text.Wrap
        }
    }
}
