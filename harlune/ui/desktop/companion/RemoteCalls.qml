import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// The main computer's calls, newest first, fetched each time the page opens.
Item {
    id: root
    property QtObject model: null
    objectName: "remote-calls"

    RemoteCallsModel {
        id: calls
        model: root.model
    }

    Spinner {
        objectName: "remote-calls-loading"
        anchors.centerIn: parent
        visible: calls.loading
        size: 24
    }
    Muted {
        id: failure
        objectName: "remote-calls-failure"
        anchors.centerIn: parent
        width: Math.min(failureWidth.implicitWidth, parent.width - 32)
        visible: calls.failure !== ""
        size: 12.5
        horizontalAlignment: Text.AlignHCenter
        text: calls.failure
        maximumLineCount: 4
        NaturalWidth { id: failureWidth; of: failure }
    }
    Muted {
        objectName: "remote-calls-empty"
        anchors.centerIn: parent
        visible: calls.empty
        size: 14
        text: "No calls yet."
    }

    ListView {
        id: list
        objectName: "remote-calls-list"
        anchors.fill: parent
        anchors.margins: 16
        visible: calls.rows.length > 0
        clip: true
        spacing: 0
        model: calls.rows
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            objectName: "remote-call-" + row.index
            width: list.width
            height: Math.max(56, texts.implicitHeight + 20)
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                spacing: 12
                Icon {
                    objectName: "remote-call-icon"
                    property string iconName: row.modelData.icon
                    name: row.modelData.icon
                    size: 22
                    color: Theme.colors.inkMuted
                }
                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "remote-call-title"
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Muted {
                        objectName: "remote-call-summary"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: row.modelData.subtitle
                        maximumLineCount: 2
                    }
                }
                Mono {
                    objectName: "remote-call-when"
                    size: 11
                    color: Theme.colors.inkMuted
                    text: row.modelData.when
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.lineColor
                visible: row.index < list.count - 1
            }
        }
    }
}
