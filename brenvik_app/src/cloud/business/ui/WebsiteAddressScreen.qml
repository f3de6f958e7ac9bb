import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Website address — Danger zone" over WebsiteAddressScreenState: the warnings, the current address, the
// new name, and the change once the full new address is typed again. The host hands it the session, the
// tenant, the site id (`app`) and the wording.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property var app: -1
    property var model: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property WebsiteAddressScreenState state: WebsiteAddressScreenState {
        id: screen
        session: root.session
        tenant: root.tenant
        app: root.app === undefined || root.app === null ? -1 : root.app
        wording: root.wording
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "website-address-screen"
    implicitWidth: 640
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: screen.start()

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13 * Theme.pt
        visible: text !== ""
    }
    component AddressField: TextInputField {
        Layout.fillWidth: true
        // Addresses read left to right in every wording.
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
        font.family: Theme.plex
        enabled: !screen.busy
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        Text {
            objectName: "address-title"
            Layout.fillWidth: true
            text: screen.words.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
            font.pointSize: 17 * Theme.pt
            font.weight: Font.DemiBold
        }
        Rectangle {
            objectName: "address-warning"
            Layout.fillWidth: true
            implicitHeight: warnings.implicitHeight + 24
            radius: 8
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.amber
            ColumnLayout {
                id: warnings
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                Para { text: screen.words.warning; font.weight: Font.DemiBold }
                Para { text: screen.words.redirects; color: Theme.colors.inkMuted; font.pointSize: 12.5 * Theme.pt }
            }
        }
        Para {
            objectName: "address-error"
            text: screen.error
            color: Theme.colors.redInk
        }
        ProgressBar {
            objectName: "address-progress"
            Layout.fillWidth: true
            visible: screen.loading
            indeterminate: true
        }

        ColumnLayout {
            objectName: "address-data"
            visible: screen.hasData
            Layout.fillWidth: true
            spacing: 12

            Para {
                objectName: "address-current"
                text: screen.currentLine
            }
            Para {
                objectName: "address-saved"
                visible: screen.saved
                text: screen.words.saved
                color: Theme.colors.greenInk
            }
            Para {
                objectName: "google-address-task"
                visible: screen.googleTaskShown && text !== ""
                text: screen.googleTask
            }
            Btn {
                objectName: "open-google-editor"
                visible: screen.googleTaskShown
                kind: "normal"
                iconName: "open_in_new"
                label: screen.words.openGoogle
                press: () => screen.openGoogleEditor()
            }

            // First step: the new name.
            ColumnLayout {
                objectName: "address-first-step"
                visible: !screen.pending
                Layout.fillWidth: true
                spacing: 8
                Para { text: screen.words.newName; font.weight: Font.DemiBold }
                RowLayout {
                    Layout.fillWidth: true
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    spacing: 6
                    AddressField {
                        objectName: "new-address-name"
                        Accessible.name: screen.words.newName
                        placeholderText: screen.words.newName
                        text: screen.name
                        onTextEdited: screen.name = text
                    }
                    Text {
                        objectName: "address-domain"
                        text: screen.domainSuffix
                        textFormat: Text.PlainText
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                }
                Btn {
                    objectName: "review-address"
                    kind: "primary"
                    label: screen.words.review
                    enabled: !screen.busy
                    press: () => screen.review()
                }
            }

            // Second step: the full new address typed again.
            ColumnLayout {
                objectName: "address-second-step"
                visible: screen.pending
                Layout.fillWidth: true
                spacing: 8
                Para {
                    objectName: "address-confirm-prompt"
                    text: screen.confirmPrompt
                }
                AddressField {
                    objectName: "confirm-address"
                    Accessible.name: screen.words.typeFull
                    placeholderText: screen.words.typeFull
                    text: screen.confirmation
                    onTextEdited: screen.confirmation = text
                }
                RowLayout {
                    spacing: 8
                    Btn {
                        objectName: "confirm-address-change"
                        kind: "primary"
                        label: screen.confirmLabel
                        enabled: screen.canConfirm
                        press: () => screen.confirm()
                    }
                    Btn {
                        objectName: "cancel-address-change"
                        kind: "ghost"
                        label: screen.words.cancel
                        enabled: !screen.busy
                        press: () => screen.cancelReview()
                    }
                }
            }
        }
    }
}
