import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Desk.Companion

// The home of a computer paired as a companion: the app bar with the link's state, the current page of the
// main computer, and the bottom navigation bar. Only the current page exists: leaving a page ends it.
Rectangle {
    id: root
    property QtObject model: null
    objectName: "companion-shell"
    color: Theme.colors.pageBg

    CompanionShellModel {
        id: shell
        model: root.model
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "companion-app-bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Theme.navy
            Brand {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 16
            }
            Pill {
                objectName: "companion-pill"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 12
                label: shell.pillLabel
                tone: shell.pillTone
                lampState: shell.pillLamp
            }
        }

        Loader {
            id: body
            objectName: "companion-page-" + shell.page
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (shell.page) {
                case "chat":
                    return chatPage;
                case "talk":
                    return talkPage;
                case "calls":
                    return callsPage;
                case "settings":
                    return settingsPage;
                default:
                    return homePage;
                }
            }
        }

        Rectangle {
            objectName: "companion-nav"
            Layout.fillWidth: true
            Layout.preferredHeight: 62
            color: Theme.colors.surface
            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 1
                color: Theme.colors.lineColor
            }
            RowLayout {
                anchors.fill: parent
                spacing: 0
                Repeater {
                    model: shell.pages
                    Item {
                        id: tab
                        required property var modelData
                        readonly property bool current: shell.page === tab.modelData.key
                        objectName: "remote-nav-" + tab.modelData.key
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: tab.modelData.label
                        Column {
                            anchors.centerIn: parent
                            spacing: 3
                            Icon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: tab.modelData.icon
                                size: 22
                                color: tab.current ? Theme.accent.accentPrimary : Theme.colors.inkMuted
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tab.modelData.label
                                textFormat: Text.PlainText
                                color: tab.current ? Theme.accent.accentPrimary : Theme.colors.inkMuted
                                font.family: Theme.plex
                                font.pointSize: 11.5 * Theme.pt
                                font.weight: tab.current ? Font.DemiBold : Font.Normal
                            }
                        }
                        TapHandler {
                            onTapped: shell.open(tab.modelData.key)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: homePage
        RemoteHome {
            model: root.model
            openPage: function (key) { shell.open(key) }
        }
    }
    Component {
        id: chatPage
        RemoteChat {
            model: root.model
        }
    }
    Component {
        id: talkPage
        RemoteTalk {
            model: root.model
        }
    }
    Component {
        id: callsPage
        RemoteCalls {
            model: root.model
        }
    }
    Component {
        id: settingsPage
        RemoteSettings {
            model: root.model
        }
    }
}
