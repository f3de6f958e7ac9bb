import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Markdown
import Harlune.Ui.Modify

// Changing an app's website by chatting: the chat on one side, the draft's live preview on the other.
Item {
    id: root
    property QtObject model: null
    property int appId: 0
    property alias pageModel: page
    readonly property var w: page.words
    readonly property bool wide: root.width >= 920
    signal closed()
    objectName: "modify-page"

    ModifyPageModel {
        id: page
        model: root.model
        appId: root.appId
        view: root
        onDone: root.closed()
        onAskPhotoUse: useSheet.open()
        onAskConfirm: confirmDialog.open()
        onAskDiscard: discardDialog.open()
        onScrollToEnd: Qt.callLater(chatPanel.toEnd)
        onFocusRequest: chatPanel.focusField()
    }
    Component.onCompleted: page.start()

    // The app is gone or the draft could not be opened.
    ColumnLayout {
        visible: page.hasError
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12
        ToolButton {
            objectName: "modify-back"
            icon.source: "image://hlicon/arrow_back/" + Theme.colors.ink
            Accessible.name: root.w.backTip
            onClicked: page.back()
        }
        Text {
            objectName: "modify-error"
            Layout.fillWidth: true
            text: page.error
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            wrapMode: Text.Wrap
        }
        Item { Layout.fillHeight: true }
    }

    Spinner {
        objectName: "modify-loading"
        visible: page.loading
        anchors.centerIn: parent
        size: 28
    }

    ColumnLayout {
        id: content
        visible: !page.hasError && !page.loading
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        InfoActions {
            Layout.fillWidth: true
            breakpoint: 760
            leading: Component {
                ToolButton {
                    objectName: "modify-back"
                    enabled: page.canBack
                    icon.source: "image://hlicon/arrow_back/" + Theme.colors.ink
                    Accessible.name: root.w.backTip
                    ToolTip.visible: hovered
                    ToolTip.text: root.w.backTip
                    onClicked: page.back()
                }
            }
            info: Component {
                ColumnLayout {
                    spacing: 6
                    RowLayout {
                        spacing: 10
                        Text {
                            objectName: "modify-title"
                            text: page.title
                            color: Theme.colors.ink
                            font.family: Theme.bricolage
                            font.pointSize: 22 * Theme.pt
                            font.weight: Font.Bold
                            font.letterSpacing: -0.4
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                        }
                        Pill {
                            objectName: "modify-state"
                            label: page.pillText
                            tone: page.pillTone
                        }
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: root.w.intro
                        wrapMode: Text.Wrap
                    }
                }
            }
            actions: Component {
                RowLayout {
                    spacing: 8
                    Btn {
                        objectName: "modify-decline"
                        label: root.w.decline
                        iconName: "close"
                        press: page.canDecline ? function () { page.decline() } : null
                    }
                    Btn {
                        objectName: "modify-confirm"
                        label: root.w.confirmPublish
                        iconName: "check"
                        kind: "green"
                        press: page.canConfirm ? function () { page.confirm() } : null
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(520, Math.min(2000, (root.Window.height > 0 ? root.Window.height : root.height) - 190))
            Layout.maximumHeight: content.height - y

            Segmented {
                id: panelSwitch
                objectName: "modify-panels"
                visible: !root.wide
                anchors.horizontalCenter: parent.horizontalCenter
                value: page.showPreview
                items: [{value: false, label: root.w.askAi}, {value: true, label: root.w.preview}]
                change: function (value) { page.showPreview = value }
            }

            Item {
                anchors.fill: parent
                anchors.topMargin: root.wide ? 0 : panelSwitch.height + 12
                ChatPanel {
                    id: chatPanel
                    visible: root.wide || !page.showPreview
                    width: root.wide ? 390 : parent.width
                    height: parent.height
                }
                PreviewPanel {
                    visible: root.wide || page.showPreview
                    x: root.wide ? 390 + 16 : 0
                    width: root.wide ? parent.width - 390 - 16 : parent.width
                    height: parent.height
                }
            }
        }
    }

    component ChatPanel: Panel {
        function toEnd() { chat.toEnd() }
        function focusField() { requestField.forceActiveFocus() }
        hInset: 14
        vInset: 14
        ColumnLayout {
            spacing: 10
            RowLayout {
                spacing: 8
                Icon { name: "auto_fix_high"; color: "#F2A93B"; size: 18 }
                Text {
                    text: root.w.askAi
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Muted {
                    objectName: "modify-llm"
                    text: page.llmLabel
                    size: 11.5
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            ListView {
                id: chat
                objectName: "modify-chat"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: page.messages
                function toEnd() {
                    scroller.to = Math.max(0, chat.contentHeight - chat.height)
                    scroller.restart()
                }
                NumberAnimation {
                    id: scroller
                    target: chat
                    property: "contentY"
                    duration: 250
                    easing.type: Easing.OutCubic
                }
                header: Column {
                    width: chat.width
                    bottomPadding: 8
                    Bubble { text: root.w.greeting; objectName: "modify-greeting" }
                }
                delegate: Bubble {
                    required property var modelData
                    text: modelData.text
                    mine: modelData.mine
                    failed: modelData.error
                }
                footer: Column {
                    width: chat.width
                    topPadding: 8
                    spacing: 8
                    Bubble {
                        objectName: "modify-pending"
                        visible: page.pendingBubble
                        text: page.pending
                        mine: true
                    }
                    Row {
                        visible: page.working
                        spacing: 8
                        Spinner { size: 14; anchors.verticalCenter: parent.verticalCenter }
                        Muted { objectName: "modify-working"; text: page.workingLabel }
                    }
                    Column {
                        visible: page.showExamples
                        width: parent.width
                        spacing: 6
                        Muted { text: root.w.forExample }
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: page.examples
                                Btn {
                                    required property string modelData
                                    required property int index
                                    objectName: "modify-example-" + index
                                    small: true
                                    label: modelData
                                    press: function () { page.send(modelData) }
                                }
                            }
                        }
                    }
                }
            }
            Muted {
                objectName: "modify-allowance"
                visible: page.allowanceText !== ""
                text: page.allowanceText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 6
                ScrollView {
                    Layout.fillWidth: true
                    Layout.maximumHeight: 8 * 20 + 20
                    TextArea {
                        id: requestField
                        objectName: "modify-request"
                        text: page.request.text
                        onTextChanged: if (page.request.text !== text) page.request.text = text
                        enabled: page.canType
                        placeholderText: page.fieldHint
                        wrapMode: TextArea.Wrap
                        color: Theme.colors.ink
                        placeholderTextColor: Theme.theme.inputHint
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        Accessible.name: page.fieldHint
                        // Two lines at least.
                        topPadding: 10
                        bottomPadding: 10 + font.pixelSize
                        background: Rectangle {
                            color: Theme.theme.inputFill
                            radius: Theme.theme.inputRadius
                            border.width: requestField.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                            border.color: requestField.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                        }
                        Keys.onReturnPressed: function (event) {
                            if (event.modifiers & Qt.ShiftModifier) event.accepted = false
                            else page.send("")
                        }
                    }
                }
                RoundIcon {
                    objectName: "modify-photo"
                    iconName: "camera"
                    tip: root.w.photoTip
                    enabled: page.canPhoto
                    onClicked: page.photo()
                }
                RoundIcon {
                    objectName: "modify-mic"
                    iconName: page.listening ? "stop" : "mic"
                    tip: page.micTip
                    fill: page.listening ? "#E5484D" : "transparent"
                    ink: page.listening ? "#FFFFFF" : Theme.colors.ink
                    busy: page.transcribing
                    enabled: page.canMic
                    onClicked: page.voice()
                }
                RoundIcon {
                    objectName: "modify-send"
                    iconName: "arrow_up"
                    tip: root.w.sendTip
                    enabled: page.canSend
                    onClicked: page.send("")
                }
            }
        }
    }

    component PreviewPanel: Panel {
        hInset: 14
        vInset: 14
        ColumnLayout {
            spacing: 10
            RowLayout {
                spacing: 8
                Text {
                    text: root.w.preview
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Muted { text: root.w.previewNote; Layout.fillWidth: true; elide: Text.ElideRight }
                Segmented {
                    objectName: "modify-device"
                    value: page.phonePreview
                    items: [{value: false, label: root.w.computer}, {value: true, label: root.w.phone}]
                    change: function (value) { page.phonePreview = value }
                }
                RoundIcon {
                    objectName: "modify-open"
                    iconName: "open_in_new"
                    tip: root.w.openInBrowser
                    enabled: page.running
                    onClicked: page.openInBrowser()
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Loader {
                    id: livePreview
                    objectName: "modify-preview"
                    anchors.fill: parent
                    active: page.running && page.previewUrl !== ""
                    // The preview view lives in its own module; it loads again only on a new address.
                    source: "qrc:/Harlune/Ui/SitePreview/SitePreview.qml"
                    onLoaded: {
                        item.url = Qt.binding(function () { return page.previewUrl })
                        item.phone = Qt.binding(function () { return page.phonePreview })
                        if (item.hasOwnProperty("open"))
                            item.open = function () { page.openInBrowser() }
                    }
                }
                ColumnLayout {
                    objectName: "modify-stopped"
                    visible: !page.running
                    anchors.centerIn: parent
                    width: Math.min(parent.width, 360)
                    spacing: 12
                    Muted {
                        text: root.w.stopped
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    Btn {
                        objectName: "modify-start"
                        Layout.alignment: Qt.AlignHCenter
                        label: root.w.startApp
                        kind: "primary"
                        iconName: "play_arrow"
                        press: function () { page.startApp() }
                    }
                }
            }
        }
    }

    component Bubble: Item {
        id: bubble
        property string text: ""
        property bool mine: false
        property bool failed: false
        width: ListView.view ? ListView.view.width : parent.width
        implicitHeight: box.height
        height: visible ? implicitHeight : 0
        Rectangle {
            id: box
            objectName: bubble.mine ? "bubble-mine" : (bubble.failed ? "bubble-error" : "bubble-ai")
            readonly property real inner: Math.min(320, bubble.width) - 24
            x: bubble.mine ? bubble.width - width : 0
            width: (bubble.mine ? Math.min(plain.implicitWidth, inner) : inner) + 24
            height: (bubble.mine ? plain.height : rich.height) + 18
            radius: 12
            color: bubble.mine ? (Theme.dark ? "#22406A" : "#10233A")
                               : (bubble.failed ? Theme.colors.redSoft : Theme.colors.pageBg)
            border.width: bubble.mine ? 0 : 1
            border.color: Theme.colors.lineColor
            Text {
                id: plain
                visible: bubble.mine
                x: 12
                y: 9
                width: Math.min(plainWidth.implicitWidth, box.inner)
                text: bubble.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#FFFFFF"
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                NaturalWidth { id: plainWidth; of: plain }
            }
            SimpleMarkdown {
                id: rich
                visible: !bubble.mine
                x: 12
                y: 9
                width: box.inner
                text: bubble.mine ? "" : bubble.text
                styleColor: bubble.failed ? Theme.colors.redInk : Theme.colors.ink
            }
        }
    }

    component RoundIcon: AbstractButton {
        id: iconButton
        property string iconName: ""
        property string tip: ""
        property color fill: "transparent"
        property color ink: Theme.colors.ink
        property bool busy: false
        implicitWidth: 36
        implicitHeight: 36
        focusPolicy: Qt.StrongFocus
        Accessible.name: iconButton.tip
        ToolTip.visible: hovered && iconButton.tip !== ""
        ToolTip.text: iconButton.tip
        background: Rectangle {
            radius: 18
            color: iconButton.fill
            border.width: iconButton.activeFocus ? 2 : 1
            border.color: iconButton.activeFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
            opacity: iconButton.enabled ? 1 : 0.45
        }
        contentItem: Item {
            Icon {
                visible: !iconButton.busy
                anchors.centerIn: parent
                name: iconButton.iconName
                color: iconButton.ink
                size: 18
            }
            Spinner {
                visible: iconButton.busy
                anchors.centerIn: parent
                size: 16
            }
        }
    }

    // What to do with a picked photo.
    BottomSheet {
        id: useSheet
        objectName: "modify-photo-sheet"
        maxWidth: 520
        onDone: function (value) { page.usePhoto(value === undefined ? "" : value) }
        Text {
            objectName: "photo-question"
            width: parent.width
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 8
            text: root.w.photoQuestion
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 16 * Theme.pt
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Repeater {
            model: [
                {value: "ai", title: root.w.useAiTitle, sub: root.w.useAiSub},
                {value: "hero", title: root.w.useHeroTitle, sub: root.w.useHeroSub},
                {value: "logo", title: root.w.useLogoTitle, sub: root.w.useLogoSub},
                {value: "gallery", title: root.w.useGalleryTitle, sub: root.w.useGallerySub}
            ]
            ItemDelegate {
                required property var modelData
                objectName: "photo-use-" + modelData.value
                width: useSheet.width
                Accessible.name: modelData.title
                onClicked: useSheet.finish(modelData.value)
                contentItem: Column {
                    spacing: 2
                    Text {
                        width: parent.width
                        text: modelData.title
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Muted { width: parent.width; text: modelData.sub; wrapMode: Text.Wrap }
                }
                leftPadding: 20
                rightPadding: 20
            }
        }
    }

    ModifyDialog {
        id: confirmDialog
        objectName: "modify-confirm-dialog"
        title: root.w.confirmTitle
        noLabel: root.w.notYet
        yesLabel: root.w.makeLive
        yesKind: "green"
        onAccepted: page.publish()
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: page.summary
                Row {
                    required property string modelData
                    width: parent.width
                    spacing: 8
                    Icon { name: "check"; color: Theme.green; size: 16 }
                    Text {
                        objectName: "summary-line"
                        width: parent.width - 24
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                }
            }
            Muted {
                width: parent.width
                topPadding: 6
                text: root.w.confirmText
                wrapMode: Text.Wrap
            }
        }
    }

    ModifyDialog {
        id: discardDialog
        objectName: "modify-discard-dialog"
        title: root.w.discardTitle
        noLabel: root.w.keepThem
        yesLabel: root.w.throwAway
        yesKind: "danger"
        onAccepted: page.discard()
        Muted {
            width: parent.width
            text: root.w.discardText
            wrapMode: Text.Wrap
        }
    }
}
