import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The step-up dialog over its state: the method chips, the send button, the code field and the two actions.
// Only Cancel and a confirmed code close it.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property StepUpDialogState model: null
    property bool given: false
    readonly property bool busy: root.model !== null && root.model.busy

    objectName: "stepup-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 24
    topPadding: 8
    // 380 of content, inside the window with a margin.
    width: Math.min(380 + root.leftPadding + root.rightPadding, (parent ? parent.width : 476) - 24)
    height: Math.min(implicitHeight, (parent ? parent.height : 640) - 24)

    onOpened: if (root.model && root.model.focusCode) codeField.forceActiveFocus()
    onClosed: if (root.reply) root.reply.give(root.given)

    Connections {
        target: root.model
        function onCloseRequested(confirmed) {
            root.given = confirmed
            root.close()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        objectName: "stepup-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        bottomPadding: 6
        horizontalAlignment: Text.AlignLeft
        text: root.model ? root.model.title : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Flickable {
        id: scroller
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: 380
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

            Muted {
                objectName: "stepup-lead"
                Layout.fillWidth: true
                text: root.model ? root.model.protectedLine : ""
                size: 13.5
            }
            Flow {
                objectName: "stepup-methods"
                Layout.fillWidth: true
                visible: root.model !== null && root.model.showChips
                spacing: 8
                Repeater {
                    model: root.model ? root.model.methods : []
                    Btn {
                        required property string modelData
                        objectName: "stepup-method-" + modelData
                        small: true
                        checkable: false
                        checked: root.model !== null && root.model.method === modelData
                        kind: checked ? "primary" : "normal"
                        label: root.model ? root.model.chipLabel(modelData) : ""
                        press: root.busy ? null : function() { root.model.choose(modelData) }
                        Accessible.role: Accessible.RadioButton
                        Accessible.checked: checked
                    }
                }
            }
            Text {
                objectName: "stepup-help"
                Layout.fillWidth: true
                text: root.model ? root.model.help : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Btn {
                objectName: "stepup-send"
                visible: root.model !== null && root.model.showSend
                small: true
                label: root.model ? root.model.sendLabel : ""
                press: root.busy ? null : function() { root.model.send() }
            }
            Text {
                objectName: "stepup-info"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.model ? root.model.info : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.greenInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            CodeField {
                id: codeField
                objectName: "stepup-code"
                Layout.fillWidth: true
                input: root.model ? root.model.codeInput : null
                label: root.model ? root.model.word("codeLabel") : ""
                pointSize: 18
                letterSpacing: 6
                enabled: !root.busy
            }
            Text {
                objectName: "stepup-error"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.model ? root.model.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            Muted {
                objectName: "stepup-lost-phone"
                Layout.fillWidth: true
                text: root.model ? root.model.word("lostPhone") : ""
                size: 12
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
                objectName: "stepup-cancel"
                kind: "ghost"
                label: root.model ? root.model.word("cancel") : ""
                press: root.busy ? null : function() { root.model.cancel() }
            }
            PrimaryButton {
                objectName: "stepup-confirm"
                Layout.preferredWidth: 150
                label: root.model ? root.model.confirmLabel : ""
                busy: root.model !== null && root.model.checking
                press: root.busy ? null : function() { root.model.confirm() }
            }
        }
    }
}
