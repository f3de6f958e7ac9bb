import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn
import Brenvik.Account

// Setting up an authenticator app: the QR code and the key, the app's first code, Cancel and Turn on.
// A press outside closes it without turning the app on.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: ""
    property TotpSetupDialogState model: null
    property bool given: false
    readonly property bool busy: root.model !== null && root.model.busy

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 24
    topPadding: 8
    width: Math.min(360 + root.leftPadding + root.rightPadding, (parent ? parent.width : 408) - 24)
    height: Math.min(implicitHeight, (parent ? parent.height : 640) - 24)

    onClosed: if (root.reply) root.reply.give(root.given)

    Connections {
        target: root.model
        function onCloseRequested(enabled) {
            root.given = enabled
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
        objectName: "totp-setup-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        bottomPadding: 6
        horizontalAlignment: Text.AlignLeft
        text: root.model ? root.model.word("setUpTitle") : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: Flickable {
        id: scroller
        objectName: "totp-setup"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: 360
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

            ColumnLayout {
                objectName: "totp-loading"
                visible: root.model !== null && root.model.loadingShown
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
            ColumnLayout {
                visible: root.model !== null && root.model.key.ready
                Layout.fillWidth: true
                spacing: 12
                Muted {
                    Layout.fillWidth: true
                    text: root.model ? root.model.word("scan") : ""
                    size: 13
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 180
                    implicitHeight: 180
                    color: "white"
                    TotpKeyItem {
                        objectName: "totp-qr"
                        anchors.fill: parent
                        key: root.model ? root.model.key : null
                        part: "qr"
                        margin: 8
                    }
                }
                TotpKeyItem {
                    objectName: "totp-secret"
                    Layout.alignment: Qt.AlignHCenter
                    key: root.model ? root.model.key : null
                    part: "secret"
                    color: Theme.colors.ink
                    // The whole key on one line of the 360-point content.
                    pointSize: 11.5
                    letterSpacing: 1.2
                }
                CodeField {
                    objectName: "totp-code"
                    Layout.fillWidth: true
                    input: root.model ? root.model.code : null
                    label: root.model ? root.model.word("itShows") : ""
                    enabled: !root.busy
                }
                Muted {
                    Layout.fillWidth: true
                    text: root.model ? root.model.word("askedSignIn") : ""
                }
            }
            Text {
                objectName: "totp-error"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.model ? root.model.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            Btn {
                objectName: "totp-retry"
                visible: root.model !== null && root.model.retryShown
                kind: "ghost"
                label: root.model ? root.model.word("retry") : ""
                press: root.busy ? null : function() { root.model.load() }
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
                objectName: "totp-cancel"
                kind: "ghost"
                label: root.model ? root.model.word("cancel") : ""
                press: function() { root.model.cancel() }
            }
            Btn {
                objectName: "totp-confirm"
                kind: "primary"
                label: root.model ? root.model.confirmLabel : ""
                press: root.model !== null && root.model.confirmEnabled ? function() { root.model.enable() } : null
            }
        }
    }
}
