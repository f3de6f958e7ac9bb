import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Purchase

// What the business bought through the service, newest first as the service sends it: each purchase's
// state, amount, refund and payment references, with a copy button per reference. It only reads.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property PurchaseHistoryPageState model: PurchaseHistoryPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property bool rtl: root.wording !== "en"
    implicitHeight: 480
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    function toneColor(tone) {
        return tone === "green" ? Theme.colors.greenInk : tone === "red" ? Theme.colors.redInk : Theme.colors.amberInk
    }

    EmptyState {
        objectName: "purchases-failed"
        visible: page.phase === "failed"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 40
        icon: "public_off"
        title: page.words.failed
        text: page.errorText
        action: Component {
            Btn {
                objectName: "purchases-retry"
                label: page.words.tryAgain
                press: () => page.retry()
            }
        }
    }
    Spinner {
        objectName: "purchases-loading"
        visible: page.phase === "loading"
        anchors.centerIn: parent
        size: 28
        color: Theme.colors.inkMuted
    }
    EmptyState {
        objectName: "purchases-empty"
        visible: page.phase === "empty"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 40
        icon: "receipt_long"
        title: page.words.empty
        text: page.words.emptyText
    }
    Flickable {
        id: flick
        objectName: "purchases-list"
        visible: page.phase === "list"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        clip: true

        PageContent {
            id: body
            x: 20
            y: 20
            width: flick.width - 40
            maxWidth: 720

            ColumnLayout {
                spacing: 12
                Repeater {
                    model: page.rows
                    delegate: Panel {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: card.modelData.key
                        Layout.fillWidth: true
                        ColumnLayout {
                            spacing: 6
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                Icon {
                                    objectName: card.modelData.key + "-icon"
                                    name: card.modelData.icon
                                    size: 20
                                    color: root.toneColor(card.modelData.tone)
                                }
                                Text {
                                    objectName: card.modelData.key + "-what"
                                    Layout.fillWidth: true
                                    text: card.modelData.what
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 16 * Theme.pt
                                    font.weight: Font.Bold
                                }
                                Text {
                                    objectName: card.modelData.key + "-amount"
                                    visible: card.modelData.amount !== ""
                                    text: card.modelData.amount
                                    textFormat: Text.PlainText
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 14 * Theme.pt
                                    font.weight: Font.Bold
                                }
                            }
                            Muted {
                                objectName: card.modelData.key + "-meta"
                                Layout.fillWidth: true
                                size: 13
                                text: card.modelData.meta
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: card.modelData.key + "-reason"
                                visible: card.modelData.reason !== ""
                                Layout.fillWidth: true
                                text: card.modelData.reason
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                            }
                            Text {
                                objectName: card.modelData.key + "-refund"
                                visible: card.modelData.refund !== ""
                                Layout.fillWidth: true
                                text: card.modelData.refund
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                            }
                            Repeater {
                                model: card.modelData.references
                                delegate: RowLayout {
                                    id: reference
                                    required property var modelData
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Muted {
                                        objectName: card.modelData.key + "-ref-" + reference.modelData.key
                                        Layout.fillWidth: true
                                        size: 12.5
                                        text: reference.modelData.text
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Btn {
                                        id: copyButton
                                        objectName: card.modelData.key + "-copy-" + reference.modelData.key
                                        kind: "ghost"
                                        small: true
                                        iconName: "content_copy"
                                        Accessible.name: reference.modelData.tip
                                        ToolTip.text: reference.modelData.tip
                                        ToolTip.visible: copyButton.hovered
                                        press: () => page.copyReference(card.index, reference.modelData.key, copyButton)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
