import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn
import Brenvik.Account

// The two-step set-up wizard over its state: choose the ways, set each up, choose the areas, the summary.
// Only Cancel and Done close it; a press outside does not.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: ""
    property TwoStepWizardState model: null
    property bool given: false
    readonly property bool busy: root.model !== null && root.model.busy
    readonly property string step: root.model ? root.model.step : ""
    readonly property string method: root.model ? root.model.method : ""

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 24
    topPadding: 8
    width: Math.min(480 + root.leftPadding + root.rightPadding, (parent ? parent.width : 528) - 24)
    height: Math.min(implicitHeight, (parent ? parent.height : 720) - 24)

    onClosed: if (root.reply) root.reply.give(root.given)

    Connections {
        target: root.model
        function onCloseRequested(done) {
            root.given = done
            root.close()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 6
        Eyebrow {
            objectName: "wizard-eyebrow"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 22
            horizontalAlignment: Text.AlignLeft
            // Spaced letters would break Persian words apart.
            font.letterSpacing: root.rtl ? 0 : 1.3
            text: root.model ? root.model.eyebrow : ""
        }
        ProgressBar {
            visible: root.busy
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            indeterminate: true
            implicitHeight: 3
        }
        Text {
            objectName: "wizard-title"
            Layout.fillWidth: true
            leftPadding: 24
            rightPadding: 24
            bottomPadding: 6
            horizontalAlignment: Text.AlignLeft
            text: root.model ? root.model.title : ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    contentItem: Flickable {
        id: scroller
        objectName: "two-step-wizard"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: 480
        implicitHeight: body.implicitHeight
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: 12

            // Choose.
            ColumnLayout {
                visible: root.step === "choose"
                Layout.fillWidth: true
                spacing: 10
                Muted {
                    Layout.fillWidth: true
                    text: root.model ? root.model.word("chooseLead") : ""
                    size: 13
                }
                Repeater {
                    model: root.model ? root.model.cards : []
                    Rectangle {
                        id: card
                        required property var modelData
                        objectName: "wizard-method-" + modelData.key
                        Layout.fillWidth: true
                        implicitHeight: cardRow.implicitHeight + 28
                        radius: 10
                        color: "transparent"
                        opacity: modelData.available ? 1 : 0.55
                        border.width: modelData.chosen ? 2 : 1
                        border.color: modelData.chosen ? "#FFF2A93B"
                                                       : Qt.rgba(Theme.colors.inkMuted.r, Theme.colors.inkMuted.g,
                                                                 Theme.colors.inkMuted.b, 0.35)
                        MouseArea {
                            anchors.fill: parent
                            enabled: card.modelData.available && !root.busy
                            onClicked: root.model.toggleMethod(card.modelData.key)
                        }
                        RowLayout {
                            id: cardRow
                            x: 14
                            y: 14
                            width: card.width - 28
                            spacing: 12
                            Icon {
                                visible: root.parent !== null && root.parent.width >= 600
                                name: card.modelData.key === "totp" ? "smartphone"
                                      : card.modelData.key === "sms" ? "chat_bubble_outline" : "mailbox"
                                size: 34
                                color: card.modelData.chosen ? "#FFF2A93B" : Theme.colors.inkMuted
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                RowLayout {
                                    spacing: 8
                                    Text {
                                        text: card.modelData.title
                                        textFormat: Text.PlainText
                                        color: Theme.colors.ink
                                        font.family: Theme.plex
                                        font.weight: Font.Bold
                                        font.pointSize: 15.5 * Theme.pt
                                    }
                                    Pill {
                                        visible: card.modelData.badge !== ""
                                        label: card.modelData.badge
                                        tone: card.modelData.badgeTone
                                    }
                                }
                                Muted {
                                    Layout.fillWidth: true
                                    text: card.modelData.description
                                    size: 13
                                }
                            }
                            CheckBox {
                                objectName: "wizard-check-" + card.modelData.key
                                checked: card.modelData.chosen
                                enabled: card.modelData.available && !root.busy
                                onToggled: {
                                    root.model.toggleMethod(card.modelData.key)
                                    checked = Qt.binding(function() { return card.modelData.chosen })
                                }
                            }
                        }
                    }
                }
                Muted {
                    Layout.fillWidth: true
                    text: root.model ? root.model.word("backupNote") : ""
                }
            }

            // Set up: the ready row.
            ColumnLayout {
                visible: root.step === "setUp" && root.model !== null && root.model.ready
                Layout.fillWidth: true
                spacing: 10
                RowLayout {
                    spacing: 8
                    Icon {
                        name: "check_circle"
                        size: 20
                        color: "#FF2BB673"
                    }
                    Text {
                        objectName: "wizard-ready-" + root.method
                        Layout.fillWidth: true
                        text: root.model ? root.model.readyText : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                    }
                }
                Btn {
                    objectName: "wizard-use-" + root.method
                    kind: "primary"
                    label: root.model ? root.model.word("useIt") : ""
                    press: root.busy ? null : function() { root.model.useIt() }
                }
            }

            // Set up: the authenticator app.
            ColumnLayout {
                visible: root.step === "setUp" && root.method === "totp" && root.model !== null && !root.model.ready
                Layout.fillWidth: true
                spacing: 10
                ColumnLayout {
                    objectName: "wizard-totp-loading"
                    visible: root.model !== null && !root.model.key.ready && root.model.error === ""
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: [0.8, 0.5, 1, 0.7]
                        Rectangle {
                            required property real modelData
                            Layout.preferredWidth: modelData * body.width
                            Layout.preferredHeight: 18
                            radius: 6
                            color: Theme.colors.lineColor
                            opacity: 0.6
                        }
                    }
                }
                Btn {
                    objectName: "wizard-totp-retry"
                    visible: root.model !== null && !root.model.key.ready && root.model.error !== ""
                    label: root.model ? root.model.word("retry") : ""
                    press: root.busy ? null : function() { root.model.retry() }
                }
                ColumnLayout {
                    visible: root.model !== null && root.model.key.ready
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: ["totpStep1", "totpStep2", "totpStep3"]
                        Text {
                            required property string modelData
                            Layout.fillWidth: true
                            text: root.model ? root.model.word(modelData) : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            lineHeight: 1.5
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                        }
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 220
                        implicitHeight: 220
                        color: "white"
                        TotpKeyItem {
                            objectName: "wizard-qr"
                            anchors.fill: parent
                            key: root.model ? root.model.key : null
                            part: "qr"
                            margin: 10
                        }
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: root.model ? root.model.word("cantScan") : ""
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        LayoutMirroring.enabled: false
                        TotpKeyItem {
                            objectName: "wizard-totp-secret"
                            key: root.model ? root.model.key : null
                            part: "secret"
                            color: Theme.colors.ink
                            pointSize: 13
                            letterSpacing: 1.4
                        }
                        Item { Layout.fillWidth: true }
                        Btn {
                            objectName: "wizard-copy"
                            small: true
                            iconName: root.model !== null && root.model.copied ? "check" : "content_copy"
                            label: root.model !== null && root.model.copied ? root.model.word("copied")
                                                                             : (root.model ? root.model.word("copy") : "")
                            press: function() { root.model.copyKey() }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.model ? root.model.word("totpStep4") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                    CodeField {
                        objectName: "wizard-totp-code"
                        Layout.fillWidth: true
                        input: root.model ? root.model.totpCode : null
                        label: root.model ? root.model.word("codeHint") : ""
                        enabled: !root.busy
                    }
                    Btn {
                        objectName: "wizard-totp-confirm"
                        kind: "primary"
                        label: root.busy ? root.model.word("checking") : (root.model ? root.model.word("confirm") : "")
                        press: root.busy ? null : function() { root.model.confirmTotp() }
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: root.model ? root.model.word("askedSignIn") : ""
                    }
                }
            }

            // Set up: a text message.
            ColumnLayout {
                visible: root.step === "setUp" && root.method === "sms" && root.model !== null && !root.model.ready
                Layout.fillWidth: true
                spacing: 10
                Text {
                    Layout.fillWidth: true
                    text: root.model ? root.model.word("phoneLead") : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TextInputField {
                        id: wizardPhone
                        objectName: "wizard-phone"
                        Layout.fillWidth: true
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextInput.AlignLeft
                        placeholderText: root.model ? root.model.phoneHint : ""
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        Accessible.name: root.model ? root.model.word("mobileLabel") : ""
                        text: root.model ? root.model.phone.text : ""
                        onTextEdited: root.model.phone.text = wizardPhone.text
                        onAccepted: root.model.sendPhone()
                    }
                    Btn {
                        objectName: "wizard-phone-send"
                        label: root.model !== null && root.model.phoneSent ? root.model.word("sendAgain")
                                                                           : (root.model ? root.model.word("sendCode") : "")
                        press: root.busy ? null : function() { root.model.sendPhone() }
                    }
                }
                CodeField {
                    objectName: "wizard-phone-code"
                    visible: root.model !== null && root.model.phoneSent
                    Layout.fillWidth: true
                    input: root.model ? root.model.phoneCode : null
                    label: root.model ? root.model.word("codeHint") : ""
                    enabled: !root.busy
                }
                Btn {
                    objectName: "wizard-phone-confirm"
                    visible: root.model !== null && root.model.phoneSent
                    kind: "primary"
                    label: root.busy ? root.model.word("checking") : (root.model ? root.model.word("confirm") : "")
                    press: root.busy ? null : function() { root.model.confirmPhone() }
                }
            }

            // Set up: e-mail.
            ColumnLayout {
                visible: root.step === "setUp" && root.method === "email" && root.model !== null && !root.model.ready
                Layout.fillWidth: true
                spacing: 10
                Text {
                    Layout.fillWidth: true
                    text: root.model ? root.model.emailLead : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                Btn {
                    objectName: "wizard-email-send"
                    label: root.model !== null && root.model.emailSent ? root.model.word("sendAgain")
                                                                       : (root.model ? root.model.word("sendCode") : "")
                    press: root.busy ? null : function() { root.model.sendEmail() }
                }
                CodeField {
                    objectName: "wizard-email-code"
                    visible: root.model !== null && root.model.emailSent
                    Layout.fillWidth: true
                    input: root.model ? root.model.emailCode : null
                    label: root.model ? root.model.word("codeHint") : ""
                    enabled: !root.busy
                }
                Btn {
                    objectName: "wizard-email-confirm"
                    visible: root.model !== null && root.model.emailSent
                    kind: "primary"
                    label: root.busy ? root.model.word("checking") : (root.model ? root.model.word("confirm") : "")
                    press: root.busy ? null : function() { root.model.confirmEmail() }
                }
            }

            // Areas.
            ColumnLayout {
                visible: root.step === "areas"
                Layout.fillWidth: true
                spacing: 10
                Muted {
                    Layout.fillWidth: true
                    text: root.model ? root.model.areasLead : ""
                    size: 13
                }
                Repeater {
                    model: root.model ? root.model.areaRows : []
                    RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.weight: Font.Medium
                                font.pointSize: 13.5 * Theme.pt
                            }
                            Muted {
                                Layout.fillWidth: true
                                text: modelData.description
                                size: 12
                            }
                        }
                        KitSwitch {
                            id: wizardArea
                            objectName: "wizard-area-" + modelData.key
                            checked: modelData.on
                            enabled: !modelData.locked && !root.busy
                            onToggled: {
                                root.model.setArea(modelData.key, wizardArea.checked)
                                wizardArea.checked = Qt.binding(function() { return modelData.on })
                            }
                        }
                    }
                }
            }

            // Done.
            ColumnLayout {
                visible: root.step === "done"
                Layout.fillWidth: true
                spacing: 8
                RowLayout {
                    spacing: 10
                    Icon {
                        name: "shield"
                        size: 30
                        color: "#FF2BB673"
                    }
                    Text {
                        objectName: "wizard-on"
                        Layout.fillWidth: true
                        text: root.model ? root.model.word("onDone") : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.weight: Font.Bold
                        font.pointSize: 16 * Theme.pt
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: root.model ? root.model.word("comeBy") : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.weight: Font.DemiBold
                    font.pointSize: 13.5 * Theme.pt
                }
                Repeater {
                    model: root.model ? root.model.comeBy : []
                    Text {
                        required property string modelData
                        objectName: "wizard-by-" + index
                        required property int index
                        Layout.fillWidth: true
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: root.model ? root.model.word("askedBefore") : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.weight: Font.DemiBold
                    font.pointSize: 13.5 * Theme.pt
                }
                Repeater {
                    model: root.model ? root.model.askedBefore : []
                    Text {
                        required property string modelData
                        Layout.fillWidth: true
                        text: modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                }
            }

            Text {
                objectName: "wizard-info"
                visible: root.step === "setUp" && text !== ""
                Layout.fillWidth: true
                text: root.model ? root.model.info : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.greenInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            Text {
                objectName: "wizard-error"
                visible: text !== ""
                Layout.fillWidth: true
                text: root.model ? root.model.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: actions.implicitHeight + 32
        RowLayout {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Btn {
                objectName: "wizard-cancel"
                visible: root.step !== "done"
                kind: "ghost"
                label: root.model ? root.model.word("cancel") : ""
                press: root.busy ? null : function() { root.model.cancel() }
            }
            Btn {
                objectName: "wizard-back"
                visible: root.step === "setUp" || root.step === "areas"
                kind: "ghost"
                label: root.model ? root.model.word("back") : ""
                press: root.busy ? null : function() { root.model.back() }
            }
            Btn {
                objectName: "wizard-next"
                visible: root.step === "choose"
                kind: "primary"
                label: root.model ? root.model.word("next") : ""
                press: root.busy || root.model === null || root.model.chosen.length === 0 ? null
                                                                                          : function() { root.model.next() }
            }
            Btn {
                objectName: "wizard-finish"
                visible: root.step === "areas"
                kind: "primary"
                label: root.busy ? root.model.word("turningOn") : (root.model ? root.model.word("turnOnShort") : "")
                press: root.busy ? null : function() { root.model.finish() }
            }
            Btn {
                objectName: "wizard-done"
                visible: root.step === "done"
                kind: "primary"
                label: root.model ? root.model.word("done") : ""
                press: function() { root.model.close() }
            }
        }
    }
}
