import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.Drivers

// One conversation of the team chat: the title bar with its ways to reach the other person, Earlier
// messages, the error line, the bubbles from the bottom up (the skeleton before the first load, a line when
// there are none), the quick replies and the composer with its voice note button. Everything shown is the
// state's; sheets and dialogs open on `pages` (the hub's page host), or on a popup of the page without one.
Item {
    id: root
    objectName: "team-chat-page"
    // Made and configured by the opener; started here when the page is made, disposed of when it goes.
    property TeamChatPageState state: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The page host (openHubPage, openSheet, openHubDialog); null: the page's own popup.
    property var pages: null
    // The picture of a photo message (given `messageId`); null: photo messages show no picture.
    property Component picture: null
    readonly property var words: root.state ? root.state.words : ({})
    readonly property bool busy: root.state ? root.state.busy : false
    LayoutMirroring.enabled: root.state ? root.state.rightToLeft : false
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (!root.state)
            return
        root.state.wording = root.wording
        root.state.context = root
        root.state.start()
    }
    Component.onDestruction: if (root.state) root.state.dispose()
    onWordingChanged: if (root.state) root.state.wording = root.wording

    function openAbout() {
        const closed = result => {
            if (root.state)
                root.state.chooseAbout(result === undefined || result === null ? -1 : result)
        }
        if (root.pages)
            root.pages.openSheet(aboutSheet, { page: root.state }, closed)
        else
            localPopup.show(aboutSheet, { page: root.state }, closed)
    }
    function openReplies() {
        if (root.pages)
            root.pages.openHubDialog(repliesDialog, { page: root.state }, 480, 0, null)
        else
            localPopup.show(repliesDialog, { page: root.state }, null)
    }

    Connections {
        target: root.state
        function onAboutOffered() { root.openAbout() }
    }
    Component {
        id: aboutSheet
        AboutDeliverySheet {}
    }
    Component {
        id: repliesDialog
        QuickRepliesDialog {}
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The title bar.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Theme.colors.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.lineColor
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                spacing: 4
                Text {
                    objectName: "chat-title"
                    Layout.fillWidth: true
                    text: root.state ? root.state.title : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                Btn {
                    objectName: "chat-call"
                    visible: root.state ? root.state.callShown : false
                    kind: "ghost"
                    iconName: "call"
                    Accessible.name: root.words.call || ""
                    ToolTip.visible: hovered
                    ToolTip.text: root.words.call || ""
                    press: () => root.state.call()
                }
                Btn {
                    objectName: "chat-video"
                    visible: root.state ? root.state.videoShown : false
                    kind: "ghost"
                    iconName: "chat_page_videocam"
                    Accessible.name: root.words.video || ""
                    ToolTip.visible: hovered
                    ToolTip.text: root.words.video || ""
                    press: () => root.state.video()
                }
                Btn {
                    id: menuButton
                    objectName: "chat-menu"
                    visible: root.state ? root.state.phoneShown : false
                    kind: "ghost"
                    iconName: "more_vert"
                    Accessible.name: root.words.menu || ""
                    press: () => phoneMenu.open()
                    Menu {
                        id: phoneMenu
                        y: menuButton.height
                        MenuItem {
                            objectName: "chat-phone"
                            property string value: "phone"
                            text: root.state ? root.state.phoneEntry : ""
                            font.family: Theme.plex
                            onTriggered: root.state.phone()
                        }
                    }
                }
            }
        }

        Btn {
            objectName: "chat-earlier"
            visible: root.state ? root.state.showEarlier : false
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            kind: "ghost"
            small: true
            label: root.words.earlier || ""
            press: () => root.state.loadEarlier()
        }
        Text {
            objectName: "chat-error"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 6
            text: root.state ? root.state.error : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.red
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }

        // The messages.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Skeleton {
                objectName: "chat-loading"
                visible: root.state ? root.state.skeletonShown : false
                anchors.fill: parent
                anchors.margins: 16
                layout: Skeleton.Chat
                label: root.words.loading || ""
            }
            Muted {
                id: emptyLine
                objectName: "chat-empty"
                visible: root.state ? root.state.emptyShown : false
                anchors.centerIn: parent
                width: Math.min(emptyWidth.implicitWidth, parent.width - 32)
                horizontalAlignment: Text.AlignHCenter
                text: root.words.empty || ""
                size: 14
                NaturalWidth { id: emptyWidth; of: emptyLine }
            }
            ListView {
                id: list
                objectName: "chat-list"
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                visible: root.state ? !root.state.skeletonShown && !root.state.emptyShown : false
                clip: true
                // Row 0 is the newest message: the list starts at the bottom and grows upwards.
                verticalLayoutDirection: ListView.BottomToTop
                boundsBehavior: Flickable.StopAtBounds
                model: root.state ? root.state.messages : null
                reuseItems: true
                ScrollBar.vertical: ScrollBar {}
                delegate: ChatBubble {
                    page: root.state
                    wording: root.wording
                    picture: root.picture
                }
            }
        }

        // The quick replies.
        Flickable {
            objectName: "chat-quick-replies"
            visible: root.state ? root.state.quickRepliesShown : false
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? chips.implicitHeight + 12 : 0
            contentWidth: chips.implicitWidth + 24
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chips
                x: 12
                y: 6
                spacing: 6
                Repeater {
                    model: root.state ? root.state.replies : []
                    delegate: Btn {
                        required property string modelData
                        required property int index
                        objectName: "quick-" + index
                        small: true
                        label: modelData
                        press: root.busy ? null : () => root.state.sendReply(index)
                    }
                }
                Btn {
                    objectName: "quick-edit-open"
                    small: true
                    kind: "ghost"
                    iconName: "edit"
                    label: root.words.edit || ""
                    press: () => root.openReplies()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.colors.lineColor
        }

        // The composer.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 6
            Btn {
                objectName: "chat-about"
                visible: root.state ? root.state.showAbout : false
                Layout.alignment: Qt.AlignBottom
                kind: "ghost"
                iconName: "receipt_long"
                Accessible.name: root.words.about || ""
                ToolTip.visible: hovered
                ToolTip.text: root.words.about || ""
                press: root.busy ? null : () => root.state.about()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                visible: root.state ? root.state.voiceIdle : true
                ScrollView {
                    id: composerScroll
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(2 * lines.height, Math.min(input.contentHeight, 8 * lines.height))
                                            + input.topPadding + input.bottomPadding
                    FontMetrics {
                        id: lines
                        font: input.font
                    }
                    TextArea {
                        id: input
                        // What the limit last let through: an edit past it falls back to this.
                        property string admitted: ""
                        objectName: "chat-input"
                        placeholderText: root.words.hint || ""
                        placeholderTextColor: Theme.theme.inputHint
                        color: Theme.colors.ink
                        wrapMode: TextEdit.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        Keys.onReturnPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) {
                                event.accepted = false
                                return
                            }
                            root.state.send()
                        }
                        Keys.onEnterPressed: event => root.state.send()
                        onTextChanged: {
                            if (input.text !== input.admitted) {
                                const kept = DialogRules.admit(input.admitted, input.text, root.state ? root.state.maxLength : 2000)
                                if (kept !== input.text) {
                                    const cursor = input.cursorPosition - (input.text.length - kept.length)
                                    input.admitted = kept
                                    input.text = kept
                                    input.cursorPosition = Math.max(0, Math.min(cursor, kept.length))
                                } else {
                                    input.admitted = kept
                                }
                            }
                            if (root.state && root.state.composer.text !== input.text)
                                root.state.composer.text = input.text
                        }
                        Connections {
                            target: root.state ? root.state.composer : null
                            function onTextChanged() {
                                if (input.text !== root.state.composer.text)
                                    input.text = root.state.composer.text
                            }
                        }
                        background: Rectangle {
                            color: Theme.theme.inputFill
                            radius: Theme.theme.inputRadius
                            border.width: input.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                            border.color: input.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                        }
                    }
                }
                Text {
                    objectName: "chat-counter"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: root.state ? root.state.counter : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 11 * Theme.pt
                }
            }
            RecordingStrip {
                Layout.fillWidth: true
                controller: root.state ? root.state.voice : null
                wording: root.wording
            }
            Btn {
                objectName: "chat-send"
                visible: root.state ? root.state.hasText : false
                Layout.alignment: Qt.AlignBottom
                kind: "primary"
                iconName: "chat_page_send"
                Accessible.name: root.words.send || ""
                ToolTip.visible: hovered
                ToolTip.text: root.words.send || ""
                press: root.busy ? null : () => root.state.send()
            }
            HoldToRecordButton {
                visible: root.state ? !root.state.hasText : true
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 4
                controller: root.state ? root.state.voice : null
                wording: root.wording
                onTapped: if (root.state) root.state.tell(tapHint)
            }
        }
    }

    // Sheets and dialogs without a page host.
    Popup {
        id: localPopup
        objectName: "chat-popup"
        property Item made: null
        property var whenClosed: null
        property var result: undefined
        parent: T.Overlay.overlay
        modal: true
        dim: true
        focus: true
        padding: 12
        width: Math.min(480, root.width - 32)
        height: Math.min(holder.implicitHeight + 24, root.height - 32)
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round(parent.height - height - 16) : 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 12
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.lineColor
        }
        contentItem: Item {
            id: holder
            implicitHeight: localPopup.made ? localPopup.made.implicitHeight : 0
            LayoutMirroring.enabled: root.LayoutMirroring.enabled
            LayoutMirroring.childrenInherit: true
        }

        function show(component, properties, closed) {
            if (localPopup.made)
                localPopup.made.destroy()
            localPopup.result = undefined
            localPopup.whenClosed = closed
            const made = component.createObject(holder, properties)
            if (!made) {
                console.warn("A chat sheet could not be made:", component.errorString())
                return
            }
            if ("hubSheet" in made)
                made.hubSheet = { close: r => { localPopup.result = r; localPopup.close() } }
            if ("hubPage" in made)
                made.hubPage = { close: () => localPopup.close() }
            made.width = Qt.binding(() => holder.width)
            localPopup.made = made
            localPopup.open()
        }
        onClosed: {
            const report = localPopup.whenClosed
            const result = localPopup.result
            localPopup.whenClosed = null
            if (localPopup.made) {
                localPopup.made.destroy()
                localPopup.made = null
            }
            if (typeof report === "function")
                report(result)
        }
    }
}
