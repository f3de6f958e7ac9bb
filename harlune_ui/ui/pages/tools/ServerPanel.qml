import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Tools

// One MCP server: its state, where it runs, its actions, the online-tools row of an app's server and its tool
// list. Everything it shows comes worded from the page model.
Panel {
    id: root
    property var server: ({})
    property var page: null
    property var engine: null
    property var words: ({})
    objectName: "server-" + root.server.id

    ColumnLayout {
        spacing: 12

        InfoActions {
            Layout.fillWidth: true
            breakpoint: 520
            leading: Component {
                LogoBox {
                    icon: "power"
                }
            }
            info: Component {
                ColumnLayout {
                    spacing: 4
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            horizontalAlignment: Text.AlignLeft
                            objectName: "server-name-" + root.server.id
                            width: Math.min(implicitWidth, parent.width)
                            text: root.server.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Pill {
                            objectName: "server-pill-" + root.server.id
                            label: root.server.pill
                            tone: root.server.tone
                            lampState: root.server.lamp
                        }
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "server-info-" + root.server.id
                        Layout.fillWidth: true
                        mono: true
                        size: 11.5
                        maximumLineCount: 2
                        text: root.server.info
                    }
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "server-error-" + root.server.id
                        Layout.fillWidth: true
                        visible: root.server.error !== ""
                        text: root.server.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        visible: root.server.askSignIn
                        text: root.words.signInNote
                    }
                }
            }
            actions: Component {
                Flow {
                    spacing: 8
                    Btn {
                        objectName: "sign-in-" + root.server.id
                        visible: root.server.askSignIn
                        kind: "primary"
                        iconName: "login"
                        label: root.words.signIn
                        press: () => root.page.connectServer(root.server.id, true)
                    }
                    Btn {
                        objectName: "connect-" + root.server.id
                        visible: root.server.connectLabel !== ""
                        label: root.server.connectLabel
                        press: () => root.page.connectServer(root.server.id, true)
                    }
                    Btn {
                        objectName: "sign-out-" + root.server.id
                        visible: root.server.signOut
                        kind: "ghost"
                        label: root.words.signOut
                        press: () => root.page.signOut(root.server.id)
                    }
                    Btn {
                        objectName: "edit-" + root.server.id
                        kind: "ghost"
                        label: root.words.edit
                        press: () => root.page.edit(root.server.id)
                    }
                    KitSwitch {
                        objectName: "enabled-" + root.server.id
                        checked: root.server.enabled
                        Accessible.name: root.words.switchName
                        onToggled: {
                            const wanted = checked
                            checked = Qt.binding(() => root.server.enabled)
                            root.page.setEnabled(root.server.id, wanted)
                        }
                    }
                    Btn {
                        objectName: "remove-" + root.server.id
                        kind: "ghost"
                        iconName: "delete"
                        Accessible.name: root.words.remove
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.remove
                        press: () => root.page.remove(root.server.id)
                    }
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            active: root.server.appId > 0
            visible: active
            sourceComponent: OnlineTools {
                objectName: "online-" + root.server.id
                engine: root.engine
                appId: root.server.appId
                team: root.server.team
                copyLabel: root.words.copy
            }
        }

        ToolList {
            Layout.fillWidth: true
            visible: root.server.toolCount > 0
            server: root.server
            page: root.page
            words: root.words
        }
    }
}
