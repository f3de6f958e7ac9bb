import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Tools

// The tools page: the engine's MCP servers, each in its panel, and the ready-made connectors below them. The
// list makes only the panels in sight, so fifty servers cost what five do.
Item {
    id: root
    property var model: null
    readonly property alias page: tools
    readonly property var words: tools.words
    objectName: "tools-page"

    ToolsPageModel {
        id: tools
        model: root.model
        view: root
    }
    Component.onCompleted: tools.open()

    ListView {
        id: list
        objectName: "tools-list"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 14
        model: tools.servers
        header: Item {
            width: list.width
            implicitHeight: head.implicitHeight + 38
            ColumnLayout {
                id: head
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 18
                PageHead {
                    Layout.fillWidth: true
                    title: root.words.title
                    subtitle: root.words.subtitle
                    Btn {
                        objectName: "add-mcp-server"
                        kind: "primary"
                        iconName: "add"
                        label: root.words.add
                        press: () => tools.add()
                    }
                }
                Panel {
                    objectName: "tools-empty"
                    Layout.fillWidth: true
                    visible: tools.loaded && tools.servers.length === 0
                    EmptyState {
                        icon: "power"
                        title: root.words.emptyTitle
                        text: root.words.emptyText
                        action: Component {
                            Btn {
                                objectName: "add-mcp-server-empty"
                                kind: "primary"
                                iconName: "add"
                                label: root.words.add
                                press: () => tools.add()
                            }
                        }
                    }
                }
            }
        }
        delegate: Item {
            required property var modelData
            width: list.width
            implicitHeight: panel.implicitHeight
            ServerPanel {
                id: panel
                x: 24
                width: parent.width - 48
                server: parent.modelData
                page: tools
                engine: root.model
                words: root.words
            }
        }
        footer: Item {
            width: list.width
            implicitHeight: connectors.implicitHeight + 38
            ConnectorsSection {
                id: connectors
                x: 24
                y: 14
                width: parent.width - 48
                model: root.model
            }
        }
    }
}
