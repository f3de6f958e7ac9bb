import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Cloud.Connectors
import Brenvik.Settings

// Connecting the product to AI assistants: the connect panel, the connections the person made with their
// access and disconnecting, and for owners and admins the business's two assistant switches. Pulling the
// list down reloads it. Given a height it scrolls; otherwise it is as tall as its content.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property ConnectedAppsPageState model: ConnectedAppsPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property bool busy: page.saving || page.loading
    objectName: "connected-apps"
    implicitHeight: column.implicitHeight + 40
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true

    component SwitchBlock: RowLayout {
        id: block
        property string title: ""
        property string subtitle: ""
        property bool value: false
        property var change: null
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: block.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Muted {
                Layout.fillWidth: true
                text: block.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        KitSwitch {
            id: toggle
            objectName: block.objectName + "-switch"
            checked: block.value
            enabled: !root.busy
            Accessible.name: block.title
            // The switch shows what the cloud agreed to; a toggle only asks for the change.
            onToggled: {
                const wanted = toggle.checked
                toggle.checked = Qt.binding(() => block.value)
                block.change(wanted)
            }
        }
    }

    Flickable {
        id: flick
        objectName: "connected-apps-scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        onDragEnded: if (flick.contentY < -64) page.refresh()

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 14

            Text {
                objectName: "connected-apps-title"
                Layout.fillWidth: true
                text: page.words.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(22)
            }
            ConnectAiPanel {
                objectName: "connected-apps-connect"
                Layout.fillWidth: true
                wording: root.wording
                listed: page.listed
                videos: page.videos
            }
            Text {
                objectName: "connected-apps-heading"
                Layout.fillWidth: true
                Layout.topMargin: 10
                text: page.words.heading
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 17 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                text: page.words.explain
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                objectName: "connected-apps-switches"
                visible: page.switchesShown
                Layout.fillWidth: true
                spacing: 10
                SwitchBlock {
                    objectName: "connectors-food"
                    Layout.fillWidth: true
                    title: page.words.foodTitle
                    subtitle: page.words.foodSubtitle
                    value: page.foodAllowed
                    change: wanted => page.allow(wanted, true)
                }
                SwitchBlock {
                    objectName: "connectors-business"
                    Layout.fillWidth: true
                    title: page.words.businessTitle
                    subtitle: page.words.businessSubtitle
                    value: page.businessAllowed
                    change: wanted => page.allow(wanted, false)
                }
            }
            ColumnLayout {
                visible: page.error !== ""
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "connected-apps-error"
                    Layout.fillWidth: true
                    text: page.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "connected-apps-retry"
                    kind: "ghost"
                    label: page.words.retry
                    enabled: !root.busy
                    press: () => page.load()
                }
            }
            Skeleton {
                objectName: "connected-apps-skeleton"
                visible: !page.loaded && page.error === ""
                Layout.fillWidth: true
                Layout.preferredHeight: 160
                layout: Skeleton.List
                label: page.words.loadingLabel
            }
            Muted {
                objectName: "connected-apps-none"
                visible: page.loaded && page.cards.length === 0
                Layout.fillWidth: true
                text: page.words.none
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                objectName: "connected-apps-progress"
                visible: root.busy
                Layout.fillWidth: true
                spacing: 4
                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                }
                Muted {
                    objectName: "connected-apps-progress-text"
                    text: page.saving ? page.words.saving : page.words.loading
                    textFormat: Text.PlainText
                }
            }
            Repeater {
                model: page.cards
                delegate: ConnectionCard {
                    required property var modelData
                    Layout.fillWidth: true
                    card: modelData
                    accessLabel: page.words.access
                    disconnectLabel: page.words.disconnect
                    actionsEnabled: !root.busy
                    access: () => page.changeAccess(modelData.id, root)
                    disconnect: () => page.disconnect(modelData.id)
                }
            }
        }
    }
}
