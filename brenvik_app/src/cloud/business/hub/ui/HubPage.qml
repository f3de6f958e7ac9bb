import QtQuick
import QtQuick.Controls
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The frame every hub screen opens in: a top bar with the back button and the title (cut with an ellipsis),
// and below it a scrolling body, 16 in from the sides, 12 from the bar and 32 from the bottom, that holds the
// screen centred and no wider than `maxWidth`. Over 900 wide the title starts where the body does.
// The body is made from `body` with `bodyProperties`; when it has the properties `hubPage` and `pages` it
// gets this frame (to close() itself) and the page host. `whenClosed` is called once, when the page goes.
FocusScope {
    id: root
    property string title: ""
    property Component body: null
    property var bodyProperties: ({})
    property real maxWidth: 900
    // The body carries its own heading: the bar shows no title.
    property bool ownHeading: false
    // The host that opened the page (HubPages), handed to the body as `pages`.
    property var pages: null
    property var whenClosed: null
    // On a page stack, whether there is a page below to go back to.
    readonly property bool hasBack: root.StackView.index > 0
    readonly property Item bodyItem: holder.made
    readonly property real titleStart: HubViews.titleStart(root.width, root.maxWidth, root.hasBack)
    // The body may refuse to be left by the back action (its own `allowsBack: false`).
    readonly property bool allowsBack: !(root.bodyItem && root.bodyItem.allowsBack === false)
    property bool _reported: false
    // Without a page stack to leave, closing is asked of whoever shows the frame.
    signal closeRequested()

    objectName: "hub-page"
    focus: true

    function close() {
        const view = root.StackView.view
        const index = root.StackView.index
        if (view && index > 0)
            view.pop(view.get(index - 1), StackView.Immediate)
        else
            root.closeRequested()
    }

    function _report() {
        if (root._reported)
            return
        root._reported = true
        if (typeof root.whenClosed === "function")
            root.whenClosed()
    }

    StackView.onRemoved: root._report()

    Component.onCompleted: {
        if (!root.body)
            return
        const made = root.body.createObject(holder, root.bodyProperties || {})
        if (!made) {
            console.warn("A hub page body could not be made:", root.body.errorString())
            return
        }
        if ("hubPage" in made)
            made.hubPage = root
        if ("pages" in made && root.pages)
            made.pages = root.pages
        made.width = Qt.binding(() => holder.width)
        made.height = Qt.binding(() => holder.height)
        holder.made = made
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }

    Item {
        id: bar
        objectName: "hub-page-bar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56

        Item {
            id: backArea
            visible: root.hasBack
            anchors.left: parent.left
            width: 56
            height: parent.height
            Btn {
                objectName: "hub-page-back"
                anchors.centerIn: parent
                kind: "ghost"
                iconName: root.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                press: () => root.close()
            }
        }
        Text {
            objectName: "hub-page-title"
            visible: !root.ownHeading
            anchors.left: parent.left
            anchors.leftMargin: (root.hasBack ? 72 : 16) + root.titleStart
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
    }

    Flickable {
        id: scroll
        objectName: "hub-page-scroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: holder.height + 12 + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: holder
            objectName: "hub-page-body"
            property Item made: null
            width: Math.max(0, Math.min(scroll.width - 32, root.maxWidth))
            x: 16 + (scroll.width - 32 - holder.width) / 2
            y: 12
            height: Math.max(holder.made ? holder.made.implicitHeight : 0, scroll.height - 12 - 32)
        }
    }
}
