import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Rewards

// The personal restaurant invitation: the programme's conditions, who joined, what was earned, the link's
// host, copy and share, and the QR code of the whole link; the code stands under the text below 560 wide,
// to its right otherwise.
Item {
    id: root
    property BusinessInviteCardState card: null
    readonly property var words: root.card ? root.card.words : ({})
    readonly property bool wide: root.width >= 560
    objectName: "business-invite-invitation"
    implicitHeight: root.wide ? Math.max(texts.implicitHeight, qrBox.height) : texts.implicitHeight + 12 + qrBox.height

    ColumnLayout {
        id: texts
        width: root.wide ? root.width - qrBox.width - 24 : root.width
        spacing: 6

        Text {
            objectName: "business-invite-conditions"
            visible: root.card && root.card.conditions !== ""
            Layout.fillWidth: true
            text: root.card ? root.card.conditions : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Text {
            objectName: "business-invite-joined"
            Layout.fillWidth: true
            text: root.card ? root.card.joinedText : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "business-invite-earned"
            Layout.fillWidth: true
            text: root.card ? root.card.earnedText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Muted {
            objectName: "business-invite-host"
            Layout.fillWidth: true
            size: 12.5
            text: root.card ? root.card.host : ""
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "business-invite-copy"
                small: true
                kind: "ghost"
                iconName: "content_copy"
                label: root.words.copyLink || ""
                press: () => root.card.copyLink(root)
            }
            Btn {
                id: shareButton
                objectName: "business-invite-share"
                small: true
                kind: "ghost"
                iconName: "upload"
                label: root.words.share || ""
                press: () => ShareSheet.sheet.shareText(root.card.link, shareButton)
            }
        }
    }
    Rectangle {
        id: qrBox
        color: "white"
        width: 160
        height: 160
        x: root.wide ? (root.LayoutMirroring.enabled ? 0 : root.width - width) : 0
        y: root.wide ? 0 : texts.implicitHeight + 12

        QrCode {
            objectName: "business-invite-qr"
            anchors.fill: parent
            text: root.card ? root.card.link : ""
            level: "M"
            quietZone: 8
            Accessible.role: Accessible.Graphic
            Accessible.name: root.words.qrLabel || ""
        }
    }
}
