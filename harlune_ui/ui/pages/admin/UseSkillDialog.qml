import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// Which phone agents may use an app's skill on calls: one tick per agent; "Save" gives true, anything
// else false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var choice: null
    property bool given: false
    objectName: "use-skill-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(508, (parent ? parent.width : 556) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 688) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "use-skill-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        horizontalAlignment: Text.AlignLeft
        text: root.choice ? root.choice.title : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
    contentItem: Flickable {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 10
            Muted {
                Layout.fillWidth: true
                size: 13
                horizontalAlignment: Text.AlignLeft
                text: "Tick the agents that may use it. Each phone line is answered by an agent in the call flow."
            }
            Muted {
                objectName: "no-agents"
                visible: root.choice !== null && root.choice.agents.length === 0
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: "No agents yet: add one in the call flow."
            }
            Repeater {
                model: root.choice ? root.choice.agents : []
                delegate: CheckDelegate {
                    id: tickRow
                    required property var modelData
                    objectName: "give-" + modelData.id
                    Layout.fillWidth: true
                    padding: 6
                    checked: modelData.ticked
                    Accessible.name: modelData.name
                    onToggled: root.choice.tick(modelData.id, checked)
                    contentItem: ColumnLayout {
                        spacing: 1
                        Text {
                            Layout.fillWidth: true
                            Layout.rightMargin: tickRow.indicator.width + 8
                            horizontalAlignment: Text.AlignLeft
                            text: tickRow.modelData.name
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Muted {
                            Layout.fillWidth: true
                            Layout.rightMargin: tickRow.indicator.width + 8
                            horizontalAlignment: Text.AlignLeft
                            text: tickRow.modelData.answers
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "give-cancel"
                label: "Cancel"
                press: () => root.close()
            }
            Btn {
                objectName: "give-save"
                label: "Save"
                kind: "primary"
                press: () => {
                    root.given = true
                    root.close()
                }
            }
        }
    }
}
