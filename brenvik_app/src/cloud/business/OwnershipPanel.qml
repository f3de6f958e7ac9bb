import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The result of the ownership check on the onboarding screen, with its warnings and "Check again".
Item {
    id: root
    property alias session: panel.session
    property alias tenant: panel.tenant
    property alias canManage: panel.canManage
    property string wording: "en"
    readonly property OwnershipPanelState viewState: panel
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    visible: panel.shown
    implicitWidth: card.implicitWidth
    implicitHeight: panel.shown ? card.implicitHeight : 0

    OwnershipPanelState {
        id: panel
        wording: root.wording
    }

    Panel {
        id: card
        objectName: "ownership-panel"
        width: root.width
        borderColor: panel.warnings.length > 0 ? Theme.colors.amberInk : Theme.colors.lineColor

        ColumnLayout {
            spacing: 8

            // A failed first read: its error and the way to read again.
            Text {
                objectName: "ownership-load-error"
                visible: panel.showRetry
                Layout.fillWidth: true
                text: panel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "ownership-retry"
                visible: panel.showRetry
                small: true
                iconName: "refresh"
                label: panel.retryLabel
                press: panel.busy ? null : () => panel.retry()
            }

            RowLayout {
                visible: panel.hasView
                Layout.fillWidth: true
                spacing: 10
                Icon {
                    objectName: panel.heading === "confirmed" ? "ownership-confirmed" : "ownership-unconfirmed"
                    name: panel.heading === "confirmed" ? "check_circle" : "info"
                    size: 22
                    color: panel.heading === "confirmed" ? Theme.colors.greenInk
                         : panel.heading === "warnings" ? Theme.colors.amberInk : Theme.colors.ink
                }
                Text {
                    objectName: "ownership-title"
                    Layout.fillWidth: true
                    text: panel.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(16)
                }
            }
            Muted {
                objectName: "ownership-line"
                visible: panel.hasView
                Layout.fillWidth: true
                size: 12.5
                text: panel.line
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "ownership-verified-phone"
                visible: panel.phoneLine !== ""
                Layout.fillWidth: true
                text: panel.phoneLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Muted {
                objectName: "ownership-phone-note"
                visible: panel.phoneNote !== ""
                Layout.fillWidth: true
                size: 12
                text: panel.phoneNote
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: panel.warnings
                Text {
                    required property string modelData
                    objectName: "ownership-warning"
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.amberInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
            }
            Repeater {
                model: panel.notes
                Muted {
                    required property string modelData
                    objectName: "ownership-note"
                    Layout.fillWidth: true
                    text: modelData
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Muted {
                objectName: "ownership-warning-only"
                visible: panel.warningOnly !== ""
                Layout.fillWidth: true
                size: 12
                text: panel.warningOnly
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "ownership-error"
                visible: panel.hasView && panel.error !== ""
                Layout.fillWidth: true
                text: panel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "ownership-recheck"
                visible: panel.showRecheck
                small: true
                iconName: "refresh"
                label: panel.recheckLabel
                press: panel.busy ? null : () => panel.recheck()
            }
        }
    }
}
