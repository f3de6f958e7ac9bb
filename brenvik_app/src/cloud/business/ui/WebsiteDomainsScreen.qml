import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Your own domains" over WebsiteDomainsScreenState: the connected domains with their progress and DNS
// records, the main address and the field to connect another. The host hands it the session, the tenant,
// the site id (`app`) and the wording; in the hub it also gets its page (`hubPage`) and the page host
// (`pages`), from which it tells the state whether another page, sheet or dialog covers it.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property var app: -1
    property var model: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property var hubPage: null
    property var pages: null
    // Outside a page stack the screen counts as on top.
    readonly property bool pageOnTop: root.hubPage === null || root.hubPage === undefined
                                      || root.hubPage.StackView.status === StackView.Active
                                      || root.hubPage.StackView.view === null
    readonly property bool overlaid: root.pages !== null && root.pages !== undefined
                                     && root.pages._sheets !== undefined && root.pages._sheets.length > 0
    readonly property WebsiteDomainsScreenState state: WebsiteDomainsScreenState {
        id: screen
        session: root.session
        tenant: root.tenant
        app: root.app === undefined || root.app === null ? -1 : root.app
        wording: root.wording
        covered: !root.pageOnTop || root.overlaid
        onConfirmShownChanged: {
            if (screen.confirmShown)
                confirm.open()
        }
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "website-domains-screen"
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 40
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
    component Muted: Para {
        color: Theme.colors.inkMuted
        font.pointSize: 12 * Theme.pt
    }
    // Texts people copy into their DNS provider.
    component Selectable: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        horizontalAlignment: TextEdit.AlignLeft
        color: Theme.colors.ink
        selectionColor: Theme.colors.lineColor
        font.family: root.family
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12

        Text {
            objectName: "domains-title"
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
        Muted {
            objectName: "domains-intro"
            text: screen.words.intro
        }
        ProgressBar {
            objectName: "domains-progress"
            Layout.fillWidth: true
            visible: screen.busy
            indeterminate: true
        }
        Para {
            objectName: "domains-error"
            text: screen.error
            color: Theme.colors.redInk
        }

        ColumnLayout {
            objectName: "domains-document"
            visible: screen.hasDocument
            Layout.fillWidth: true
            spacing: 8
            Selectable {
                objectName: "domains-main"
                text: screen.mainLine
            }
            Selectable {
                objectName: "domains-cname"
                text: screen.cnameLine
            }
            Btn {
                objectName: "domains-use-site"
                visible: screen.siteMainShown
                kind: "ghost"
                label: screen.siteMainLabel
                enabled: !screen.busy
                press: () => screen.useSiteAddress()
            }
            Muted {
                objectName: "domains-redirect-note"
                text: screen.words.redirectNote
            }
            Repeater {
                model: screen.cards
                Rectangle {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "domain-card-" + index
                    Layout.fillWidth: true
                    implicitHeight: cardColumn.implicitHeight + 28
                    radius: 10
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: Theme.colors.lineColor
                    ColumnLayout {
                        id: cardColumn
                        x: 14
                        y: 14
                        width: card.width - 28
                        spacing: 6
                        Selectable {
                            objectName: "domain-name-" + card.index
                            text: card.modelData.domain
                            font.family: Theme.plex
                            font.pointSize: 16 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Para {
                            objectName: "domain-status-" + card.index
                            text: card.modelData.statusLabel
                            color: card.modelData.status === "live" ? Theme.colors.greenInk : Theme.colors.ink
                            font.weight: Font.DemiBold
                        }
                        Para {
                            objectName: "domain-main-" + card.index
                            visible: card.modelData.isMain
                            text: screen.words.mainBadge
                            color: Theme.colors.greenInk
                        }
                        Para {
                            objectName: "domain-problem-" + card.index
                            text: card.modelData.problem
                            color: Theme.colors.redInk
                        }
                        Muted {
                            objectName: "domain-checked-" + card.index
                            text: card.modelData.checked
                        }
                        Para {
                            objectName: "domain-zone-" + card.index
                            text: card.modelData.zoneLine
                        }
                        Muted {
                            text: screen.words.nameHelp
                        }
                        Repeater {
                            model: card.modelData.records
                            Selectable {
                                required property var modelData
                                required property int index
                                objectName: "domain-record-" + card.index + "-" + index
                                text: modelData
                                font.family: Theme.plex
                                font.pointSize: 12.5 * Theme.pt
                            }
                        }
                        Muted {
                            text: screen.words.bareNote
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Btn {
                                objectName: "domain-check-" + card.index
                                kind: "ghost"
                                small: true
                                label: screen.words.checkAgain
                                enabled: !screen.busy
                                press: () => screen.check(card.modelData.domain)
                            }
                            Btn {
                                objectName: "domain-make-main-" + card.index
                                visible: card.modelData.makeMainShown
                                kind: "ghost"
                                small: true
                                label: screen.words.makeMain
                                enabled: !screen.busy
                                press: () => screen.makeMain(card.modelData.domain)
                            }
                            Btn {
                                objectName: "domain-disconnect-" + card.index
                                kind: "ghost"
                                small: true
                                label: screen.words.disconnect
                                enabled: !screen.busy
                                press: () => screen.askDisconnect(card.modelData.domain)
                            }
                        }
                    }
                }
            }
        }

        TextInputField {
            objectName: "domains-field"
            Layout.fillWidth: true
            // Host names read left to right in every wording.
            LayoutMirroring.enabled: false
            horizontalAlignment: TextInput.AlignLeft
            placeholderText: screen.words.fieldLabel
            Accessible.name: screen.words.fieldLabel
            text: screen.domain
            onTextEdited: screen.domain = text
            onAccepted: screen.connectDomain()
        }
        Btn {
            objectName: "domains-connect"
            kind: "primary"
            label: screen.words.connect
            enabled: !screen.busy
            press: () => screen.connectDomain()
        }
        Btn {
            objectName: "domains-retry"
            visible: screen.retryShown
            kind: "ghost"
            label: screen.words.retry
            enabled: !screen.busy
            press: () => screen.retry()
        }
    }

    // Asked before a domain is disconnected; dismissing it counts as no.
    Dialog {
        id: confirm
        property bool yes: false
        objectName: "domains-confirm"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.min(480, (parent ? parent.width : 480) - 32)
        padding: 20
        onAboutToShow: confirm.yes = false
        onClosed: screen.answerDisconnect(confirm.yes)
        background: Rectangle {
            radius: 12
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            LayoutMirroring.enabled: root.rtl
            LayoutMirroring.childrenInherit: true
            spacing: 12
            Text {
                objectName: "domains-confirm-title"
                Layout.fillWidth: true
                text: screen.confirmTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: root.rtl ? "Noto Sans Arabic" : Theme.bricolage
                font.pointSize: 16 * Theme.pt
                font.weight: Font.DemiBold
            }
            Para {
                text: screen.words.confirmText
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Btn {
                    objectName: "domains-confirm-cancel"
                    kind: "ghost"
                    label: screen.words.cancel
                    press: () => confirm.close()
                }
                Btn {
                    objectName: "domains-confirm-yes"
                    kind: "danger"
                    label: screen.words.disconnect
                    press: () => {
                        confirm.yes = true
                        confirm.close()
                    }
                }
            }
        }
    }
}
