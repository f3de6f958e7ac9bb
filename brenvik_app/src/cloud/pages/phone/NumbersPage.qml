import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Phone

// The business's phone numbers: kept numbers, the numbers with their state and actions, the own Twilio
// account section, and the move, port details and messages pages over it. Everything it shows comes from
// the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // Only the numbers, who answers and the messages button.
    property bool compact: false
    readonly property NumbersPageState model: NumbersPageState {
        id: page
        session: root.session
        wording: root.wording
        compact: root.compact
        host: root
    }
    readonly property var view: page.view
    implicitHeight: column.implicitHeight + (root.compact ? 16 : 0)
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
        font.pointSize: 13.5 * Theme.pt
    }
    component Note: Muted {
        Layout.fillWidth: true
        size: 12.5
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
    }
    component Details: ColumnLayout {
        id: details
        property var block: ({})
        spacing: 6
        Line {
            text: details.block.sentence || ""
            font.pointSize: 12.5 * Theme.pt
        }
        Repeater {
            model: details.block.rows || []
            delegate: RowLayout {
                id: kv
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                Muted {
                    Layout.preferredWidth: 150
                    size: 12.5
                    text: kv.modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                TextEdit {
                    objectName: kv.modelData.key === "account" ? (details.block.accountKey || "") : ""
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: kv.modelData.selectable === true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    text: kv.modelData.value
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        Note {
            text: details.block.note || ""
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        PageHead {
            visible: !root.compact
            Layout.fillWidth: true
            title: root.view.head || ""
            subtitle: root.view.subtitle || ""
        }
        Panel {
            objectName: "numbers-unavailable"
            visible: root.view.loaded === true && (root.view.unavailable || "") !== ""
            Layout.fillWidth: true
            RowLayout {
                spacing: 10
                Icon {
                    name: "info"
                }
                Line {
                    text: root.view.unavailable || ""
                }
            }
        }
        Section {
            objectName: "numbers-section"
            Layout.fillWidth: true
            title: root.view.sectionTitle || ""
            trailing: Component {
                Btn {
                    objectName: "numbers-refresh"
                    kind: "ghost"
                    small: true
                    iconName: "refresh"
                    Accessible.name: root.view.refreshLabel || ""
                    press: function() { page.reload() }
                }
            }
            Skeleton {
                objectName: "numbers-loading"
                visible: root.view.skeleton === true
                Layout.preferredHeight: 288
                implicitHeight: 288
                layout: Skeleton.List
                Accessible.name: root.view.loadingLabel || ""
            }
            EmptyState {
                objectName: "numbers-error"
                visible: root.view.failed === true
                icon: "public_off"
                title: root.view.failTitle || ""
                text: root.view.failText || ""
                action: Component {
                    Btn {
                        objectName: "numbers-retry"
                        label: root.view.tryAgain || ""
                        press: function() { page.reload() }
                    }
                }
            }
            Repeater {
                model: root.view.loaded === true ? (root.view.kept || []) : []
                delegate: Rectangle {
                    id: kept
                    required property var modelData
                    objectName: kept.modelData.key
                    implicitHeight: keptColumn.implicitHeight + 28
                    color: Theme.colors.blueSoft
                    radius: 10
                    ColumnLayout {
                        id: keptColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 8
                        RowLayout {
                            spacing: 10
                            Icon {
                                name: "sim_card"
                            }
                            Line {
                                text: kept.modelData.title
                                font.weight: Font.DemiBold
                            }
                        }
                        Line {
                            text: kept.modelData.text
                            font.pointSize: 12.5 * Theme.pt
                        }
                        Btn {
                            objectName: kept.modelData.claimKey
                            kind: "primary"
                            label: kept.modelData.claim
                            enabled: kept.modelData.claimEnabled === true
                            press: function() { page.claimKept(kept.modelData.id) }
                        }
                    }
                }
            }
            EmptyState {
                objectName: "numbers-empty"
                visible: root.view.loaded === true && root.view.empty === true
                icon: "contact_phone"
                title: root.view.emptyTitle || ""
                text: root.view.emptyText || ""
            }
            Repeater {
                model: root.view.loaded === true ? (root.view.rows || []) : []
                delegate: Item {
                    id: row
                    required property var modelData
                    readonly property var data_: row.modelData
                    objectName: row.data_.key
                    implicitHeight: rowLayout.implicitHeight + 28 + (row.data_.last ? 0 : 1)
                    RowLayout {
                        id: rowLayout
                        x: 20
                        y: 14
                        width: parent.width - 40
                        spacing: 14
                        LogoBox {
                            Layout.alignment: Qt.AlignTop
                            highlighted: true
                            icon: row.data_.own ? "link" : "call"
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "number-title-" + row.data_.key
                                Layout.fillWidth: true
                                LayoutMirroring.enabled: false
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                text: row.data_.title
                                color: Theme.colors.ink
                                font.family: Theme.plexMono
                                font.pointSize: 14 * Theme.pt
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Note {
                                objectName: "number-status-" + row.data_.key
                                text: row.data_.statusLine
                            }
                            Dropdown {
                                objectName: "number-answer-" + row.data_.key
                                visible: row.data_.answer === true
                                Layout.maximumWidth: 280
                                Layout.fillWidth: true
                                Accessible.name: root.view.whoAnswers || ""
                                items: root.view.answerModes || []
                                value: row.data_.answerMode
                                change: function(mode) { page.setAnswerMode(row.data_.id, mode) }
                            }
                            Btn {
                                objectName: "number-usage-" + row.data_.key
                                visible: row.data_.usage === true
                                small: true
                                Layout.maximumWidth: 360
                                label: root.view.usageLabel || ""
                                press: function() { page.openMessages(row.data_.id) }
                            }
                            Note {
                                visible: row.data_.movingLine !== ""
                                text: row.data_.movingLine
                            }
                            Details {
                                objectName: row.data_.details.key || ""
                                visible: (row.data_.details.key || "") !== ""
                                Layout.fillWidth: true
                                block: row.data_.details
                            }
                            Note {
                                objectName: "number-stopped-" + row.data_.key
                                visible: row.data_.stopped !== ""
                                text: row.data_.stopped
                            }
                        }
                        Flow {
                            Layout.alignment: Qt.AlignTop
                            Layout.maximumWidth: 260
                            spacing: 8
                            Pill {
                                objectName: "number-chip-" + row.data_.key
                                label: row.data_.chip
                                tone: row.data_.tone
                                lampState: row.data_.lamp
                            }
                            Btn {
                                objectName: "withdraw-" + row.data_.id
                                visible: row.data_.withdraw === true
                                kind: "ghost"
                                small: true
                                label: root.view.withdrawLabel || ""
                                press: function() { page.withdraw(row.data_.id) }
                            }
                            Btn {
                                objectName: "move-" + row.data_.id
                                visible: row.data_.move === true
                                small: true
                                label: row.data_.moveLabel
                                enabled: row.data_.moveEnabled === true
                                press: function() { page.move(row.data_.id) }
                            }
                            Btn {
                                id: releaseButton
                                objectName: "release-" + row.data_.id
                                visible: row.data_.release === true
                                small: true
                                label: row.data_.releaseLabel
                                enabled: row.data_.releaseEnabled === true
                                press: function() { page.release(row.data_.id) }
                                background: Rectangle {
                                    color: "transparent"
                                    radius: 6
                                    border.width: 1
                                    border.color: Theme.colors.redInk
                                }
                                contentItem: Text {
                                    text: releaseButton.label
                                    textFormat: Text.PlainText
                                    color: Theme.colors.redInk
                                    font.family: Theme.plex
                                    font.pointSize: 12.5 * Theme.pt
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                    Rectangle {
                        visible: !row.data_.last
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.colors.lineColor
                    }
                }
            }
            Btn {
                objectName: "numbers-purchase-history"
                visible: root.view.loaded === true && root.view.purchaseHistory === true
                kind: "ghost"
                iconName: "receipt_long"
                label: root.view.purchaseHistoryLabel || ""
                press: function() { page.openPurchaseHistory() }
            }
        }
        Section {
            objectName: "twilio-section"
            visible: root.view.twilio.shown === true
            Layout.fillWidth: true
            title: root.view.twilio.title || ""
            Btn {
                objectName: "twilio-open"
                kind: "ghost"
                iconName: root.view.twilio.open === true ? "expand_less" : "expand"
                label: root.view.twilio.openLabel || ""
                press: function() { page.toggleTwilio() }
            }
            Item {
                visible: root.view.twilio.open === true
                implicitHeight: twilioForm.implicitHeight + 28
                ColumnLayout {
                    id: twilioForm
                    x: 20
                    y: 8
                    width: parent.width - 40
                    spacing: 10
                    Note {
                        text: root.view.twilio.note || ""
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 10
                        TextInputField {
                            objectName: "twilio-sid"
                            width: 280
                            LayoutMirroring.enabled: false
                            horizontalAlignment: TextInput.AlignLeft
                            placeholderText: root.view.twilio.sidLabel || ""
                            Accessible.name: root.view.twilio.sidLabel || ""
                            text: page.sidController.text
                            onTextEdited: page.sidController.text = text
                        }
                        PasswordField {
                            objectName: "twilio-token"
                            width: 280
                            controller: page.tokenController
                            placeholderText: root.view.twilio.tokenLabel || ""
                            Accessible.name: root.view.twilio.tokenLabel || ""
                            submit: function() { page.connectOwn() }
                        }
                        Btn {
                            objectName: "twilio-connect"
                            kind: "primary"
                            label: root.view.twilio.connectLabel || ""
                            enabled: root.view.twilio.connectEnabled === true
                            press: function() { page.connectOwn() }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 10
                        TextInputField {
                            objectName: "own-number"
                            width: 280
                            LayoutMirroring.enabled: false
                            horizontalAlignment: TextInput.AlignLeft
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            placeholderText: root.view.twilio.numberLabel || ""
                            Accessible.name: root.view.twilio.numberLabel || ""
                            text: page.ownNumberController.text
                            onTextEdited: page.ownNumberController.text = text
                            onAccepted: page.addOwn()
                        }
                        Btn {
                            objectName: "own-number-add"
                            label: root.view.twilio.addLabel || ""
                            enabled: root.view.twilio.addEnabled === true
                            press: function() { page.addOwn() }
                        }
                        Btn {
                            objectName: "twilio-disconnect"
                            kind: "ghost"
                            label: root.view.twilio.disconnectLabel || ""
                            enabled: root.view.twilio.disconnectEnabled === true
                            press: function() { page.disconnectOwn() }
                        }
                    }
                }
            }
        }
        Panel {
            visible: (root.view.onlyManagers || "") !== ""
            Layout.fillWidth: true
            Note {
                objectName: "numbers-only-managers"
                text: root.view.onlyManagers || ""
            }
        }
    }

    Popup {
        id: moveDialog
        parent: T.Overlay.overlay
        modal: true
        visible: root.view.move.open === true
        closePolicy: Popup.CloseOnEscape
        onClosed: if (root.view.move.open === true) page.moveCancel()
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(20, (parent.height - height) / 2) : 0
        width: Math.min(460 + 48, parent ? parent.width - 40 : 508)
        height: Math.min(moveContent.implicitHeight + 48, parent ? parent.height - 40 : 600)
        padding: 24
        background: Rectangle {
            color: Theme.colors.surface
            radius: 12
            border.color: Theme.colors.lineColor
        }
        contentItem: Flickable {
            objectName: "move-number-dialog"
            contentHeight: moveContent.implicitHeight
            clip: true
            LayoutMirroring.enabled: root.wording !== "en"
            LayoutMirroring.childrenInherit: true
            ColumnLayout {
                id: moveContent
                width: parent.width
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: root.view.move.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                Line {
                    text: root.view.move.lead || ""
                }
                Repeater {
                    model: ["port", "twilio"]
                    delegate: ColumnLayout {
                        id: choice
                        required property string modelData
                        Layout.fillWidth: true
                        spacing: 0
                        RadioButton {
                            objectName: "move-how-" + choice.modelData
                            Layout.fillWidth: true
                            text: root.view.move[choice.modelData] || ""
                            font.family: Theme.plex
                            font.weight: Font.DemiBold
                            checked: root.view.move.how === choice.modelData
                            onClicked: page.chooseMoveHow(choice.modelData)
                        }
                        Muted {
                            Layout.fillWidth: true
                            leftPadding: 32
                            text: root.view.move[choice.modelData + "Sub"] || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
                Field {
                    visible: root.view.move.how === "twilio"
                    Layout.fillWidth: true
                    label: root.view.move.sidLabel || ""
                    TextInputField {
                        id: moveSid
                        objectName: "move-account"
                        Layout.fillWidth: true
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextInput.AlignLeft
                        placeholderText: root.view.move.sidHint || ""
                        Accessible.name: root.view.move.sidLabel || ""
                        text: page.moveSidController.text
                        onTextEdited: page.moveSidController.text = text
                        onAccepted: page.moveGo()
                        onVisibleChanged: if (visible) forceActiveFocus()
                    }
                }
                Text {
                    objectName: "move-error"
                    visible: (root.view.move.error || "") !== ""
                    Layout.fillWidth: true
                    text: root.view.move.error || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 12 * Theme.pt
                }
                Note {
                    text: root.view.move.note || ""
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 10
                    Btn {
                        objectName: "move-cancel"
                        kind: "ghost"
                        label: root.view.move.cancel || ""
                        press: function() { page.moveCancel() }
                    }
                    Btn {
                        objectName: "move-go"
                        kind: "primary"
                        label: root.view.move.go || ""
                        press: function() { page.moveGo() }
                    }
                }
            }
        }
    }

    Popup {
        parent: T.Overlay.overlay
        modal: true
        visible: root.view.port.open === true
        closePolicy: Popup.CloseOnEscape
        onClosed: if (root.view.port.open === true) page.closePortDetails()
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(20, (parent.height - height) / 2) : 0
        width: Math.min(440 + 48, parent ? parent.width - 40 : 488)
        height: Math.min(portContent.implicitHeight + 48, parent ? parent.height - 40 : 600)
        padding: 24
        background: Rectangle {
            color: Theme.colors.surface
            radius: 12
            border.color: Theme.colors.lineColor
        }
        contentItem: Flickable {
            objectName: "port-details"
            contentHeight: portContent.implicitHeight
            clip: true
            LayoutMirroring.enabled: root.wording !== "en"
            LayoutMirroring.childrenInherit: true
            ColumnLayout {
                id: portContent
                width: parent.width
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: root.view.port.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                Details {
                    Layout.fillWidth: true
                    block: root.view.port
                }
                Btn {
                    objectName: "port-done"
                    Layout.alignment: Qt.AlignRight
                    kind: "primary"
                    label: root.view.port.done || ""
                    press: function() { page.closePortDetails() }
                }
            }
        }
    }

    Popup {
        parent: T.Overlay.overlay
        modal: true
        visible: root.view.messages.open === true
        closePolicy: Popup.CloseOnEscape
        onClosed: if (root.view.messages.open === true) page.closeMessages()
        x: parent ? (parent.width - width) / 2 : 0
        y: 20
        width: Math.min(900, parent ? parent.width - 40 : 900)
        height: parent ? parent.height - 40 : 700
        padding: 20
        background: Rectangle {
            color: Theme.colors.pageBg
            radius: 12
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            objectName: "number-messages"
            spacing: 12
            LayoutMirroring.enabled: root.wording !== "en"
            LayoutMirroring.childrenInherit: true
            RowLayout {
                Layout.fillWidth: true
                Btn {
                    objectName: "number-messages-close"
                    kind: "ghost"
                    small: true
                    iconName: "close"
                    press: function() { page.closeMessages() }
                }
                Text {
                    Layout.fillWidth: true
                    LayoutMirroring.enabled: false
                    text: root.view.messages.title || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: messagesLoader.implicitHeight
                Loader {
                    id: messagesLoader
                    width: parent.width
                    active: root.view.messages.open === true
                    sourceComponent: CustomerMessagesPage {
                        session: root.session
                        wording: root.wording
                        numberId: root.view.messages.numberId || ""
                    }
                }
            }
        }
    }
}
