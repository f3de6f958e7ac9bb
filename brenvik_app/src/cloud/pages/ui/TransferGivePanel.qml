import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// The owner's panel for giving the business to a new owner: the running transfer with "Cancel the transfer",
// or the start. Empty for anyone but the owner.
Item {
    id: root
    objectName: "give-business-host"
    // The CloudSession.
    property var session: null
    // "en", "fa", "faDigits"; empty: the localisation above.
    property string wording: ""
    readonly property alias model: give
    readonly property string shownWording: give.shownWording
    readonly property bool rtl: give.shownWording !== "en"
    implicitWidth: 480
    implicitHeight: give.shown ? panel.implicitHeight : 0
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    GiveBusinessPanelState {
        id: give
        session: root.session
        wording: root.wording
        page: root
    }

    Panel {
        id: panel
        objectName: "give-business"
        width: root.width
        visible: give.shown

        ColumnLayout {
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: give.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font: Theme.titleFont(17)
            }
            Muted {
                Layout.fillWidth: true
                size: 12.5
                text: give.intro
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: give.loading || give.updating
                spacing: 6
                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                }
                Muted {
                    objectName: "give-progress"
                    Layout.fillWidth: true
                    text: give.progressText
                    horizontalAlignment: Text.AlignLeft
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: give.hasError
                spacing: 8
                Text {
                    objectName: "give-error"
                    Layout.fillWidth: true
                    text: give.error
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "give-retry"
                    kind: "ghost"
                    small: true
                    label: give.retryLabel
                    enabled: give.retryEnabled
                    press: () => give.load()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: give.hasTransfer
                spacing: 8
                Pill {
                    objectName: "give-status"
                    tone: "amber"
                    label: give.chipText
                }
                Text {
                    objectName: "give-to"
                    Layout.fillWidth: true
                    text: give.toLine
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "give-line"
                    Layout.fillWidth: true
                    text: give.transferLine
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "give-cancel"
                    kind: "danger"
                    small: true
                    label: give.cancelLabel
                    enabled: give.cancelEnabled
                    press: () => give.cancel()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: give.showStart
                spacing: 8
                Text {
                    objectName: "give-cannot"
                    Layout.fillWidth: true
                    visible: give.showCannot
                    text: give.cannotText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Repeater {
                    model: give.blocked
                    delegate: Text {
                        required property string modelData
                        required property int index
                        objectName: "give-blocked-" + index
                        Layout.fillWidth: true
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.amberInk
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                }
                Btn {
                    objectName: "give-start"
                    small: true
                    label: give.startLabel
                    enabled: give.startEnabled
                    press: () => give.start()
                }
            }
        }
    }
}
