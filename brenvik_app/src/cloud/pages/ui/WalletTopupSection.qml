import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// The wallet's top-ups: AI credit, call minutes and text packs bought on the website's checkout, or, in the
// texts-only form, the texts left and the text packs. With a focus asset it scrolls itself into view once
// after its first frame.
ColumnLayout {
    id: root
    property WalletTopupSectionState model: null
    readonly property var words: root.model ? root.model.words : ({})
    readonly property bool textsOnly: root.model ? root.model.textsOnly : false
    readonly property bool canBuy: root.model ? root.model.canBuy : false
    Layout.fillWidth: true
    spacing: 0

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    component Offers: WalletGrid {
        id: grid
        property var group: ({})
        readonly property var offers: grid.group.offers || []
        objectName: grid.group.key || ""
        columns: root.model ? root.model.gridColumns(grid.width, grid.offers.length) : 1
        Repeater {
            model: grid.offers
            delegate: WalletBuyButton {
                required property var modelData
                objectName: modelData.key
                width: grid.cellWidth
                title: modelData.title
                subtitle: modelData.subtitle
                press: root.model && !root.model.busy ? () => root.model.buy(modelData.asset, modelData.quantity) : null
            }
        }
    }

    Connections {
        target: root.Window.window
        enabled: root.model !== null && root.model.focusAsset !== "" && !root.model.scrolled
        function onFrameSwapped() {
            // Only once it is shown and laid out, not while the wallet still loads.
            if (root.visible && root.height > 0)
                root.model.scrollIntoViewOnce(root)
        }
    }

    WalletSection {
        visible: root.textsOnly
        first: true
        title: root.words.textsTitle || ""
        Line {
            objectName: root.model && root.textsOnly ? "texts-left" : ""
            text: root.model ? root.model.textsLeft : ""
        }
        Offers {
            visible: root.canBuy
            Layout.topMargin: 10
            group: root.textsOnly && root.model ? root.model.groups[0] : ({})
        }
        Muted {
            objectName: root.model ? "texts-footnote" : ""
            visible: root.canBuy
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: root.model ? root.model.checkoutNote : ""
            horizontalAlignment: Text.AlignLeft
        }
    }

    WalletSection {
        visible: !root.textsOnly
        title: root.words.topUp || ""
        Muted {
            Layout.fillWidth: true
            size: 13
            text: root.words.lasts || ""
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: root.model ? "checkout-note" : ""
            visible: root.canBuy
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: root.model ? root.model.checkoutNote : ""
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: !root.textsOnly && root.canBuy && root.model ? root.model.groups : []
            delegate: ColumnLayout {
                id: group
                required property var modelData
                Layout.fillWidth: true
                spacing: 0
                WalletGroupLabel {
                    text: group.modelData.label
                }
                Line {
                    objectName: "texts-left"
                    visible: group.modelData.asset === "sms_texts"
                    Layout.bottomMargin: 8
                    text: root.model ? root.model.textsLeft : ""
                }
                Offers {
                    group: group.modelData
                }
            }
        }
        Line {
            objectName: root.model ? "topup-owner-only" : ""
            visible: !root.canBuy
            Layout.topMargin: 8
            text: root.words.ownerOnly || ""
        }
    }

    Line {
        objectName: root.model ? "topup-error" : ""
        visible: root.model !== null && root.model.error !== ""
        Layout.topMargin: 8
        text: root.model ? root.model.error : ""
        color: Theme.colors.redInk
    }
}
