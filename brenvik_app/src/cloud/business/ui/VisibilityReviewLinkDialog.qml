import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.BusinessPages

// "Your free review link": the link as a QR code and as text with its copy button, and the ways to pass it
// on; without a link only the line that asks to connect Google. It answers true for "Connect Google", false
// for "Done"; Escape or a press outside gives no answer.
DialogFrame {
    id: root
    property VisibilityReviewLinkDialogState state: null
    readonly property var words: root.state ? root.state.words : ({})
    readonly property bool withLink: root.state !== null && root.state.hasLink
    readonly property bool idle: root.state !== null && root.state.working === ""
    objectName: "review-link-dialog"
    width: Math.min(448, (parent ? parent.width : 448) - 48)
    title: root.words.reviewLinkTitle || ""
    wording: root.state ? root.state.wording : "en"

    component ShareButton: Btn {
        id: button
        property bool running: false
        property string glyph: ""
        Layout.fillWidth: true
        iconName: button.running ? "" : button.glyph
        leftPadding: button.look.inset + (button.running ? 25 : 0)
        Spinner {
            visible: button.running
            anchors.left: parent.left
            anchors.leftMargin: button.look.inset
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            stroke: 2
            color: button.look.ink
        }
    }

    contentItem: Flickable {
        // The dialog's state, for those who find the content.
        readonly property VisibilityReviewLinkDialogState dialogState: root.state
        objectName: "review-link-content"
        implicitWidth: 400
        implicitHeight: Math.min(column.implicitHeight,
                                 root.parent ? root.parent.height - 220 : column.implicitHeight)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12

            Text {
                objectName: "review-link-intro"
                visible: root.withLink
                Layout.fillWidth: true
                text: root.words.reviewLinkIntro || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Rectangle {
                visible: root.withLink
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 180
                implicitHeight: 180
                color: "white"
                QrCode {
                    objectName: "review-link-qr"
                    anchors.fill: parent
                    text: root.withLink ? root.state.link : ""
                    level: "L"
                    quietZone: 10
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.words.reviewLinkQrLabel || ""
                }
            }
            Rectangle {
                objectName: "review-link-box"
                visible: root.withLink
                Layout.fillWidth: true
                implicitHeight: Math.max(linkText.implicitHeight + 16, copyButton.implicitHeight + 8)
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Theme.colors.lineColor
                Text {
                    id: linkText
                    objectName: "review-link-text"
                    // A link reads left to right in every language.
                    LayoutMirroring.enabled: false
                    anchors.left: parent.left
                    anchors.right: copyButton.left
                    anchors.leftMargin: 12
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.withLink ? root.state.link : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
                Btn {
                    id: copyButton
                    objectName: "review-link-copy"
                    LayoutMirroring.enabled: false
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "ghost"
                    small: true
                    iconName: root.state && root.state.copied ? "check" : "content_copy"
                    readonly property string tip: root.state && root.state.copied ? (root.words.reviewLinkCopied || "")
                                                                                  : (root.words.reviewLinkCopy || "")
                    Accessible.name: copyButton.tip
                    ToolTip.visible: copyButton.hovered
                    ToolTip.text: copyButton.tip
                    press: () => root.state.copy()
                }
            }
            ShareButton {
                id: downloadButton
                objectName: "review-link-download"
                visible: root.withLink
                label: root.words.reviewLinkDownload || ""
                kind: "primary"
                glyph: "download"
                running: root.state !== null && root.state.working === "qr"
                press: root.idle ? (() => root.state.share(downloadButton, true)) : null
            }
            ShareButton {
                id: shareButton
                objectName: "review-link-share"
                visible: root.withLink
                label: root.words.reviewLinkShare || ""
                kind: "normal"
                glyph: "upload"
                running: root.state !== null && root.state.working === "share"
                press: root.idle ? (() => root.state.share(shareButton, false)) : null
            }
            Btn {
                objectName: "review-link-connect"
                visible: root.withLink
                Layout.alignment: Qt.AlignHCenter
                label: root.words.reviewLinkConnect || ""
                kind: "ghost"
                press: () => { root.answer = true; root.close() }
            }
            Text {
                objectName: "review-link-none"
                visible: root.state !== null && !root.withLink
                Layout.fillWidth: true
                text: root.words.reviewLinkNoLink || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Text {
                objectName: "review-link-error"
                visible: root.state !== null && root.state.error !== ""
                Layout.fillWidth: true
                text: root.state ? root.state.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
        }
    }

    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: actions.implicitHeight + 20
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "review-link-done"
                label: root.words.reviewLinkDone || ""
                kind: "ghost"
                press: () => { root.answer = false; root.close() }
            }
            Btn {
                objectName: "review-link-connect-action"
                visible: root.state !== null && !root.withLink
                label: root.words.reviewLinkConnect || ""
                kind: "primary"
                press: () => { root.answer = true; root.close() }
            }
        }
    }
}
