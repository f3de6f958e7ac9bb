import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// "Loyalty rewards": one row per place with the state of its programme; with "growth.change" each row opens
// the programme's dialog, whose save reloads the section.
GrowSectionFrame {
    id: root
    property GrowScreenState screen: null
    property var pages: null
    objectName: "grow-loyalty"
    title: root.words.loyaltyTitle || ""
    section: LoyaltySectionState {
        id: loyalty
        screen: root.screen
    }

    function edit(row) {
        if (!root.pages)
            return null
        return root.pages.openHubDialog(dialog, {
            "placeId": row.placeId,
            "start": loyalty.dialogStart(row.placeId, row.title)
        }, 480, 0, null)
    }

    Component {
        id: dialog
        GrowLoyaltyDialog {
            section: loyalty
            context: root
            words: root.words
        }
    }

    body: Component {
        ColumnLayout {
            spacing: 0

            Muted {
                Layout.fillWidth: true
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: root.words.loyaltyIntro || ""
            }
            Muted {
                objectName: "loyalty-none"
                visible: loyalty.rows.length === 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                size: 13
                horizontalAlignment: Text.AlignLeft
                text: root.words.noLoyalty || ""
            }
            Repeater {
                model: loyalty.rows
                RowLayout {
                    required property var modelData
                    objectName: "loyalty-" + modelData.placeId
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "loyalty-title-" + modelData.placeId
                            Layout.fillWidth: true
                            text: modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Muted {
                            objectName: "loyalty-line-" + modelData.placeId
                            Layout.fillWidth: true
                            size: 12.5
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            text: modelData.line
                        }
                    }
                    Btn {
                        objectName: "loyalty-edit-" + modelData.placeId
                        visible: modelData.button !== ""
                        small: true
                        label: modelData.button
                        press: () => root.edit(modelData)
                    }
                }
            }
        }
    }
}
