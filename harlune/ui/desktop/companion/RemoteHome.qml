import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.Companion

// The companion's home: whether the main computer's assistant answers calls, the switch for it, and the
// ways to talk and chat. Pulling the page down asks the computer again.
Item {
    id: root
    property QtObject model: null
    // Opens another page of the shell by its key.
    property var openPage: null
    objectName: "remote-home"

    RemoteHomeModel {
        id: home
        model: root.model
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: {
            if (flick.contentY < -60)
                home._load()
        }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 12

            Panel {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 0
                    Muted {
                        objectName: "remote-home-host"
                        Layout.fillWidth: true
                        text: home.hostLine
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "remote-home-title"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: home.title
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font: Theme.titleFont(24)
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                    }
                    Muted {
                        objectName: "remote-home-ai"
                        visible: home.hasAnswer
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        size: 12.5
                        text: home.aiLine
                        maximumLineCount: 2
                    }
                    SwitchRow {
                        objectName: "remote-home-answering"
                        visible: home.hasAnswer
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        label: "Answering"
                        value: home.answering
                        change: function (on) { home.setAnswering(on) }
                    }
                }
            }

            Panel {
                Layout.fillWidth: true
                RowLayout {
                    spacing: 12
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "notifications_active"
                        size: 22
                        color: Theme.amber
                    }
                    Muted {
                        objectName: "remote-home-keep-open"
                        Layout.fillWidth: true
                        size: 13
                        color: Theme.colors.ink
                        text: "Keep this app open to get rings from the computer. It rings here first, then Duz answers if you don’t."
                    }
                }
            }

            Btn {
                objectName: "remote-home-talk"
                Layout.fillWidth: true
                kind: "amber"
                big: true
                iconName: "mic"
                label: "Talk to Duz"
                press: function () { if (root.openPage) root.openPage("talk") }
            }
            Btn {
                objectName: "remote-home-chat"
                Layout.fillWidth: true
                Layout.topMargin: -4
                big: true
                iconName: "chat_bubble_outline"
                label: "Chat with AI"
                press: function () { if (root.openPage) root.openPage("chat") }
            }
        }
    }
}
