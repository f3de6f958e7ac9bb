import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A page laid over the whole window, as a screen pushed on top of the current one: opened with
// showOverlayDialog and closed with finish(), which reports its answer once to `reply`. The back arrow and
// Escape leave it like the system's back action, except while `busy`; nothing else closes it.
Popup {
    id: root
    property var reply: null
    property bool rtl: false
    // The top bar's title; no bar when it is empty and there is neither a back arrow nor an action.
    property string pageTitle: ""
    property bool showBack: true
    property string backKey: "page-back"
    // Leaving by the back action is refused meanwhile.
    property bool busy: false
    // The top bar's actions at its far end (text buttons).
    property alias actions: actionRow.data
    default property alias content: body.data
    // What the page answers when it is left by the back action.
    property var answer: undefined
    readonly property bool hasBar: root.pageTitle !== "" || root.showBack || actionRow.children.length > 0

    // Closes the page with `value` as its answer.
    function finish(value) {
        root.answer = value
        root.close()
    }
    // The back arrow, Escape and the system's back action.
    function back() {
        if (!root.busy)
            root.close()
    }

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    onClosed: if (root.reply) root.reply.give(root.answer)

    background: Rectangle {
        color: Theme.colors.pageBg
    }
    contentItem: FocusScope {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        focus: true
        Keys.onEscapePressed: root.back()
        Keys.onBackPressed: root.back()

        Item {
            id: bar
            objectName: "page-bar"
            visible: root.hasBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: root.hasBar ? 56 : 0

            Btn {
                id: backButton
                objectName: root.backKey
                visible: root.showBack
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                iconName: root.rtl ? "arrow_forward" : "arrow_back"
                enabled: !root.busy
                press: () => root.back()
            }
            Text {
                objectName: "page-title"
                anchors.left: root.showBack ? backButton.right : parent.left
                anchors.leftMargin: root.showBack ? 4 : 20
                anchors.right: actionRow.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.pageTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(18)
            }
            Row {
                id: actionRow
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
            }
        }
        Item {
            id: body
            objectName: "page-body"
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
