import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Account

// The devices that sign in without the authenticator code: each with its last sign-in, address and end of
// trust, removed one by one or all at once, and signing out everywhere. Shows nothing for an account
// without an authenticator app and without trusted devices.
Panel {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Held as a property: the panel's own children are its content.
    readonly property TrustedDevicesPanelState model: TrustedDevicesPanelState {
        id: panel
        session: root.session
        wording: root.wording
    }
    objectName: "trusted-devices"
    visible: panel.shown

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 10

        Text {
            objectName: "trusted-title"
            Layout.fillWidth: true
            text: panel.words.trustedTitle
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 17 * Theme.pt
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignLeft
        }
        ColumnLayout {
            objectName: "trusted-saving"
            visible: panel.saving
            Layout.fillWidth: true
            spacing: 4
            ProgressBar {
                Layout.fillWidth: true
                indeterminate: true
            }
            Muted {
                text: panel.words.saving
                textFormat: Text.PlainText
            }
        }
        Muted {
            Layout.fillWidth: true
            text: panel.words.trustedExplain
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Skeleton {
            objectName: "trusted-loading"
            visible: !panel.loaded && panel.error === ""
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            layout: Skeleton.Settings
        }
        ColumnLayout {
            visible: !panel.loaded && panel.error !== ""
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "trusted-error"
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
                objectName: "trusted-retry"
                label: panel.words.tryAgain
                enabled: !panel.loading
                press: () => panel.load()
            }
        }
        Muted {
            objectName: "trusted-none"
            visible: panel.loaded && panel.rows.length === 0
            Layout.fillWidth: true
            text: panel.words.noneYet
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        // A plain column: each row is made at its full width, so its button stands at the end at once.
        Column {
            id: list
            Layout.fillWidth: true
            Repeater {
            model: panel.rows
            delegate: Tile {
                id: row
                required property var modelData
                required property int index
                objectName: "trusted-" + row.modelData.id
                width: list.width
                title: row.modelData.title
                subtitle: row.modelData.subtitle
                noDivider: row.index === panel.rows.length - 1
                leading: Component {
                    Icon {
                        name: row.modelData.icon
                        size: 20
                        color: Theme.colors.inkMuted
                    }
                }
                trailing: Component {
                    Btn {
                        objectName: "trusted-remove-" + row.modelData.id
                        label: panel.words.remove
                        small: true
                        enabled: !panel.saving
                        press: () => panel.remove(row.modelData.id, root)
                    }
                }
            }
        }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "trusted-remove-all"
                visible: panel.removeAllShown
                label: panel.words.removeAll
                enabled: !panel.saving
                press: () => panel.removeAll(root)
            }
            Btn {
                objectName: "sign-out-everywhere"
                label: panel.words.signOutEverywhere
                kind: "danger"
                enabled: !panel.saving
                press: () => panel.signOutEverywhere(root)
            }
        }
    }
}
