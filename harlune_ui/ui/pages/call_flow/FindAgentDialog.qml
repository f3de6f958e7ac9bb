import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// "Go to an agent": every agent with its role; choosing one gives its id, dismissing gives nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var agents: []
    property var chosen: undefined
    objectName: "flow-find-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 468) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 48)
    padding: 12

    onClosed: if (root.reply) root.reply.give(root.chosen)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        leftPadding: 24
        rightPadding: 24
        topPadding: 20
        bottomPadding: 4
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.bricolage
        font.pointSize: 17 * Theme.pt
        font.weight: Font.DemiBold
    }
    contentItem: ListView {
        id: list
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: contentHeight
        clip: true
        model: root.agents
        delegate: T.ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "flow-find-" + modelData.id
            width: list.width
            implicitHeight: 52
            padding: 12
            focusPolicy: Qt.StrongFocus
            Accessible.name: modelData.name
            onClicked: {
                root.chosen = modelData.id
                root.close()
            }
            background: Rectangle {
                radius: 8
                color: row.hovered || row.activeFocus ? Theme.colors.pageBg : "transparent"
            }
            contentItem: RowLayout {
                spacing: 10
                Icon {
                    name: row.modelData.person ? "person" : "smart_toy"
                    color: row.modelData.person ? Theme.green : Theme.amber
                    size: 20
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Muted {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        size: 12
                        text: row.modelData.role
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
