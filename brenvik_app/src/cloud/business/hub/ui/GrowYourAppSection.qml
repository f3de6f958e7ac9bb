import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Hub

// "Your free restaurant app": each place's main QR code (its page in the customer app) with how many
// customers keep it, its link, and copy and share buttons.
GrowSection {
    id: root
    objectName: "grow-your-app"
    kind: "app"
    title: root.words.appTitle || ""

    body: Component {
        Column {
            id: places
            readonly property var rows: root.state.view || []
            // The first places come with the first frame, the rest right after it.
            property int shown: 4
            spacing: 16

            Timer {
                interval: 16
                running: places.shown < places.rows.length
                onTriggered: places.shown = places.rows.length
            }

            Muted {
                width: places.width
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: places.rows.length === 0 ? root.words.noPlaces : root.words.appIntro
            }
            Repeater {
                model: places.rows

                Loader {
                    id: block
                    required property var modelData
                    required property int index
                    objectName: "grow-place-block"
                    width: places.width
                    active: block.index < places.shown
                    sourceComponent: placeRow
                }
            }
        }
    }

    // One place: the code and the details side by side, centred on each other, when both fit on one line
    // (16 apart); otherwise the details 12 under the code. Made inside the place's block (`parent`).
    Component {
        id: placeRow

        Item {
            id: row
            readonly property var place: row.parent ? row.parent.modelData : ({})
            readonly property int placeIndex: row.parent ? row.parent.index : -1
            readonly property bool oneLine: qrBox.width + 16 + details.width <= row.width
            readonly property bool mirrored: row.LayoutMirroring.enabled
            implicitHeight: row.oneLine ? Math.max(qrBox.height, details.implicitHeight)
                                        : qrBox.height + 12 + details.implicitHeight

            function startX(at, itemWidth) {
                return row.mirrored ? row.width - at - itemWidth : at
            }

            GrowQrBox {
                id: qrBox
                objectName: "your-app-qr-" + (row.place.placeId || "")
                x: row.startX(0, width)
                y: row.oneLine ? (row.height - height) / 2 : 0
                link: row.place.appLink || ""
                size: 180
                padding: 8
                label: "qr code"
            }
            ColumnLayout {
                id: details
                width: Math.min(380, row.width)
                x: row.startX(row.oneLine ? qrBox.width + 16 : 0, width)
                y: row.oneLine ? (row.height - implicitHeight) / 2 : qrBox.height + 12
                spacing: 0

                Text {
                    visible: row.place.showName === true
                    Layout.fillWidth: true
                    text: row.place.name || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "your-app-added-" + (row.place.placeId || "")
                    Layout.fillWidth: true
                    text: row.place.added || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "your-app-link-" + (row.place.placeId || "")
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: row.place.linkText || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    // A link of any length stays a few lines.
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8

                    Btn {
                        objectName: "your-app-copy-" + (row.place.placeId || "")
                        small: true
                        iconName: "content_copy"
                        label: root.words.copyLink || ""
                        press: () => root.screen.copyLink(row.place.appLink, root.words.appLinkCopied, root)
                    }
                    Btn {
                        id: shareButton
                        objectName: "your-app-share-" + (row.place.placeId || "")
                        small: true
                        iconName: "upload"
                        label: root.words.share || ""
                        press: () => ShareSheet.sheet.shareText(root.state.appShareText(row.placeIndex),
                                                                shareButton, row.place.name || "")
                    }
                }
            }
        }
    }
}
