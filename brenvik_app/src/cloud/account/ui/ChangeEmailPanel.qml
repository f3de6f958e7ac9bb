import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Account

// The change of the sign-in address: the pending change with its status and "Cancel the change", or
// "Change my email…" once the panel knows there is none. It loads once when it first has a session.
Item {
    id: root
    objectName: "change-email-host"
    // The CloudSession.
    property var session: null
    // "en", "fa", "faDigits"; empty: the localisation above.
    property string wording: ""
    readonly property alias model: emailChange
    readonly property string shownWording: emailChange.shownWording
    readonly property bool rtl: emailChange.shownWording !== "en"
    implicitWidth: 480
    implicitHeight: panel.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    ChangeEmailPanelModel {
        id: emailChange
        session: root.session
        wording: root.wording
        page: root
    }

    Panel {
        id: panel
        objectName: "change-email"
        width: root.width

        ColumnLayout {
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: emailChange.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(17)
            }
            Muted {
                objectName: "email-change-sign-in"
                Layout.fillWidth: true
                size: 12.5
                text: emailChange.signInLine
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: emailChange.loading || emailChange.updating
                spacing: 6
                ProgressBar {
                    Layout.fillWidth: true
                    indeterminate: true
                }
                Muted {
                    objectName: "email-change-progress"
                    Layout.fillWidth: true
                    text: emailChange.loading ? emailChange.loadingText : emailChange.updatingText
                    horizontalAlignment: Text.AlignLeft
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: emailChange.hasError
                spacing: 8
                Text {
                    objectName: "email-change-error"
                    Layout.fillWidth: true
                    text: emailChange.error
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: 6
                    elide: Text.ElideRight
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "email-change-retry"
                    kind: "ghost"
                    small: true
                    label: emailChange.retryLabel
                    enabled: emailChange.retryEnabled
                    press: () => emailChange.load()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: emailChange.showChange
                spacing: 8
                Text {
                    objectName: "email-change-status"
                    Layout.fillWidth: true
                    text: emailChange.statusLine
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                Btn {
                    objectName: "email-change-cancel"
                    kind: "danger"
                    small: true
                    label: emailChange.cancelLabel
                    enabled: emailChange.actionsEnabled
                    press: () => emailChange.cancel()
                }
            }
            Btn {
                objectName: "email-change-start"
                visible: emailChange.showStart
                small: true
                label: emailChange.startLabel
                enabled: emailChange.actionsEnabled
                press: () => emailChange.start()
            }
        }
    }
}
