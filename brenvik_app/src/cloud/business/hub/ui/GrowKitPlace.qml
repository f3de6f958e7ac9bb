import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Hub

// One place of the kit: where its link will be shared, the tracked link's QR code and host for that
// channel, the place's code, and copy and share buttons. Below 440 wide the QR code goes under the details,
// otherwise to their right. Starts on the channel "flyer"; the choice is kept nowhere else.
Item {
    id: root
    // The kit section's state, the place's row in it and its index there.
    property GrowSectionState section: null
    property GrowScreenState screen: null
    property var place: ({})
    property int placeIndex: -1
    property string channel: "flyer"
    readonly property var words: root.screen ? root.screen.words : ({})
    readonly property var card: root.section ? root.section.card(root.placeIndex, root.channel) : ({})
    readonly property bool narrow: root.width < 440
    readonly property bool mirrored: root.LayoutMirroring.enabled
    readonly property alias qrBox: qrBox
    readonly property alias details: details
    objectName: "kit-" + (root.place.placeId || "")
    implicitHeight: root.narrow ? details.implicitHeight + 12 + qrBox.height
                                : Math.max(details.implicitHeight, qrBox.height)

    GrowQrBox {
        id: qrBox
        objectName: "kit-qr-" + (root.place.placeId || "")
        link: root.card.link || ""
        size: 112
        padding: 6
        label: root.place.qrLabel || ""
        x: root.narrow ? (root.mirrored ? root.width - width : 0) : (root.mirrored ? 0 : root.width - width)
        y: root.narrow ? details.implicitHeight + 12 : 0
    }

    ColumnLayout {
        id: details
        width: root.narrow ? root.width : Math.max(0, root.width - 24 - qrBox.width)
        x: !root.narrow && root.mirrored ? qrBox.width + 24 : 0
        spacing: 0

        Text {
            Layout.fillWidth: true
            text: root.place.name || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.Bold
        }
        Text {
            objectName: "kit-code-" + (root.place.placeId || "")
            Layout.fillWidth: true
            Layout.topMargin: 2
            text: root.place.codeLine || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 14 * Theme.pt
            font.weight: Font.Bold
            font.letterSpacing: 1
        }
        Muted {
            Layout.fillWidth: true
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.words.typeIt || ""
        }
        Muted {
            Layout.fillWidth: true
            Layout.topMargin: 8
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.words.whereShare || ""
        }
        Dropdown {
            id: choice
            objectName: "kit-channel-" + (root.place.placeId || "")
            Layout.fillWidth: true
            Layout.topMargin: 4
            implicitHeight: 34
            items: (root.card.channels || []).map(entry => ({"value": entry.word, "label": entry.label}))
            value: root.channel
            // A channel the place has no link for shows no entry until one is picked.
            currentIndex: root.card.selected === undefined ? -1 : root.card.selected
            displayText: currentIndex >= 0 ? currentText : ""
            change: chosen => root.channel = chosen
        }
        Muted {
            visible: (root.place.conditions || "") !== ""
            Layout.fillWidth: true
            Layout.topMargin: 4
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.place.conditions || ""
        }
        Text {
            objectName: "kit-host-" + (root.place.placeId || "")
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: root.card.host || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            // A host reads left to right in either layout.
            LayoutMirroring.enabled: false
            horizontalAlignment: root.mirrored ? Text.AlignRight : Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8

            Btn {
                objectName: "kit-copy-" + (root.place.placeId || "")
                small: true
                iconName: "content_copy"
                label: root.words.copyLink || ""
                press: () => root.screen.copyLink(root.card.link, root.words.kitLinkCopied, root)
            }
            Btn {
                id: shareButton
                objectName: "kit-share-" + (root.place.placeId || "")
                small: true
                iconName: "upload"
                label: root.words.share || ""
                press: () => ShareSheet.sheet.shareText(root.card.shareText, shareButton, root.place.name || "")
            }
        }
    }
}
