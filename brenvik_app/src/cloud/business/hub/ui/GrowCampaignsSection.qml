import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Hub

// "Campaigns" of the grow page, in the look of GrowSection: each campaign with its state and numbers, its
// pause, restart and end buttons with "growth.change", and "New campaign", which opens CampaignForm as a hub
// page; a campaign made there reloads the list.
GrowSectionFrame {
    id: root
    property GrowScreenState screen: null
    // The hub's page host (openHubPage).
    property var pages: null
    property bool canChange: false
    readonly property CampaignsSectionState state: CampaignsSectionState {
        id: campaigns
        screen: root.screen
    }
    section: root.state
    objectName: "grow-campaigns"
    title: root.words.title || ""
    trailing: root.canChange ? newButton : null

    function openForm() {
        if (!root.pages)
            return null
        return root.pages.openHubPage(root.words.newCampaign || "", formPage, {
            "screen": root.screen,
            "wording": root.screen ? root.screen.wording : "en",
            "done": () => campaigns.reload()
        }, 640, null)
    }

    Component {
        id: formPage
        CampaignForm {}
    }
    Component {
        id: newButton
        Btn {
            objectName: "grow-new-campaign"
            small: true
            iconName: "add"
            label: root.words.newCampaign || ""
            press: () => root.openForm()
        }
    }

    body: Component {
        ColumnLayout {
            objectName: "grow-campaigns-list"
            spacing: 0
            readonly property var rows: campaigns.view || []

            Muted {
                objectName: "campaigns-none"
                visible: parent.rows.length === 0
                Layout.fillWidth: true
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: root.words.none || ""
            }
            Repeater {
                model: parent.rows
                ColumnLayout {
                    id: block
                    required property var modelData
                    objectName: "campaign-" + modelData.id
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            objectName: "campaign-name-" + block.modelData.id
                            Layout.fillWidth: true
                            text: block.modelData.name
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Pill {
                            objectName: "campaign-status-" + block.modelData.id
                            label: block.modelData.label
                            tone: block.modelData.tone
                        }
                    }
                    Muted {
                        visible: block.modelData.text !== ""
                        Layout.fillWidth: true
                        size: 13
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: block.modelData.text
                    }
                    Muted {
                        objectName: "campaign-numbers-" + block.modelData.id
                        Layout.fillWidth: true
                        size: 12.5
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        text: block.modelData.numbers
                    }
                    Flow {
                        visible: block.modelData.actions.length > 0
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: block.modelData.actions
                            Btn {
                                required property var modelData
                                objectName: modelData.key
                                kind: "ghost"
                                small: true
                                label: modelData.label
                                enabled: campaigns.busy.indexOf(block.modelData.id) < 0
                                press: () => campaigns.changeStatus(block.modelData.id, modelData.word, root)
                            }
                        }
                    }
                }
            }
        }
    }
}
