import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One app on the builder page: its swatch, name and state, a line about it, its address and style, and its
// actions. Below 760 inside the card the actions go under the name block.
Panel {
    id: root
    property var card: ({})
    property var page: null
    property Item context: null
    readonly property bool wide: root.availableWidth >= 760
    objectName: "app-card-" + root.card.id
    contentItem: GridLayout {
        columns: root.wide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            StyleSwatch {
                look: root.card.swatch || ({})
                letter: root.card.letter || ""
                size: 52
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                RowLayout {
                    spacing: 8
                    Text {
                        objectName: "app-name"
                        Layout.fillWidth: true
                        text: root.card.name || ""
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 15.5 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Pill {
                        objectName: "app-state"
                        label: root.card.stateLabel || ""
                        tone: root.card.stateTone || "neutral"
                        lampState: root.card.stateLamp || ""
                    }
                }
                Muted {
                    objectName: "app-line"
                    Layout.fillWidth: true
                    text: root.card.line || ""
                    textFormat: Text.PlainText
                    maximumLineCount: 2
                }
                Mono {
                    objectName: "app-address"
                    Layout.fillWidth: true
                    size: 11.5
                    color: Theme.colors.inkMuted
                    text: root.card.address || ""
                }
            }
        }
        Flow {
            Layout.fillWidth: !root.wide
            Layout.preferredWidth: root.wide ? implicitWidth : -1
            spacing: 6
            Btn {
                objectName: "website-" + root.card.id
                visible: !!root.card.showWebsite
                label: root.page ? root.page.words.website : ""
                kind: "ghost"
                small: true
                iconName: "open_in_new"
                press: () => root.page.openWebsite(root.card.id)
            }
            RunControls {
                visible: !!root.card.showControls
                controls: root.card.controls || []
                act: action => root.page.runAction(root.card.id, action)
            }
            Btn {
                objectName: "modify-" + root.card.id
                visible: !!root.card.showControls
                label: root.page ? root.page.words.modify : ""
                kind: "amber"
                small: true
                press: () => root.page.modifyApp(root.card.id)
            }
            Btn {
                objectName: "open-" + root.card.id
                visible: !!root.card.showControls
                label: root.page ? root.page.words.open : ""
                kind: "primary"
                small: true
                press: () => root.page.openApp(root.card.id)
            }
            Btn {
                objectName: "delete-app-" + root.card.id
                visible: !!root.card.canDelete
                iconName: "delete"
                kind: "ghost"
                small: true
                Accessible.name: root.page ? root.page.words.deleteThisApp : ""
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                press: () => root.page.deleteApp(root.card.id, root.context)
            }
        }
    }
}
