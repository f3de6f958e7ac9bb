import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The business's calls: the live calls and the callers' new messages on top, then the recent calls from the
// engine, fifty at a time; a call opens in a sheet with its transcript.
ColumnLayout {
    id: root
    property alias engine: list.engine
    property alias session: list.session
    property alias wording: list.wording
    property var extras: null
    readonly property SimpleCallsListState viewState: list
    readonly property bool rtl: list.wording === "fa" || list.wording === "faDigits"
    objectName: "calls-list"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 12
    Component.onCompleted: list.start()

    SimpleCallsListState {
        id: list
    }
    LiveCallPanel {
        Layout.fillWidth: true
        model: list.engine
        wording: list.wording
        extras: root.extras
    }
    CallsMessages {
        Layout.fillWidth: true
        engine: list.engine
        wording: list.wording
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: list.error !== ""
        spacing: 4
        Text {
            objectName: "calls-error"
            Layout.fillWidth: true
            text: list.error
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "calls-refresh"
            label: list.words["Refresh calls"]
            kind: "ghost"
            small: true
            press: () => list.load(false)
        }
    }
    EmptyState {
        objectName: "calls-empty"
        Layout.fillWidth: true
        visible: list.empty
        icon: "call"
        title: list.words["No calls yet"]
        text: list.words["Calls appear here as soon as Duz answers one."]
    }
    Panel {
        objectName: "calls-rows"
        Layout.fillWidth: true
        visible: list.count > 0
        hInset: 0
        vInset: 0
        // Laid out at its full height inside the page's own scrolling; only the rows near the part of the page
        // on screen are made, so paging back through thousands of calls stays light.
        ListView {
            id: rowsView
            // The scrolling page around the list; none: every row is made.
            property Item page: null
            readonly property real reach: rowsView.page ? rowsView.page.height : 0
            // Where the page's visible top falls in the list, re-read as the page scrolls.
            readonly property real shownTop: {
                if (!rowsView.page)
                    return 0
                rowsView.page.contentY
                rowsView.height
                root.y
                return rowsView.page.contentItem.mapToItem(rowsView, 0, rowsView.page.contentY).y
            }
            implicitHeight: contentHeight
            interactive: false
            // No current row: it would keep the first line made however far the page scrolls.
            currentIndex: -1
            model: list.rows
            displayMarginBeginning: rowsView.page ? Math.min(0, rowsView.reach - rowsView.shownTop) : 0
            displayMarginEnd: rowsView.page
                              ? Math.min(0, rowsView.shownTop + 2 * rowsView.reach - rowsView.height) : 0
            Component.onCompleted: {
                let up = root.parent
                while (up && !(up.contentItem !== undefined && up.contentY !== undefined))
                    up = up.parent
                rowsView.page = up
            }
            delegate: ColumnLayout {
                id: entry
                required property int index
                required property string key
                required property string outcome
                required property string icon
                required property string tone
                required property string label
                required property string title
                required property string subtitle
                required property string when
                required property string duration
                width: ListView.view ? ListView.view.width : 0
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    visible: entry.index > 0
                    implicitHeight: 1
                    color: Theme.colors.lineColor
                }
                CallsLine {
                    Layout.fillWidth: true
                    key: entry.key
                    outcome: entry.outcome
                    icon: entry.icon
                    tone: entry.tone
                    label: entry.label
                    title: entry.title
                    subtitle: entry.subtitle
                    when: entry.when
                    duration: entry.duration
                    open: () => root.openCall(entry.index)
                }
            }
        }
    }
    Repeater {
        model: list.loading ? 3 : 0
        delegate: Rectangle {
            objectName: "calls-loading"
            Layout.fillWidth: true
            implicitHeight: 52
            radius: 10
            color: Theme.colors.lineColor
            opacity: 0.5
        }
    }
    Btn {
        objectName: "calls-more"
        Layout.alignment: Qt.AlignHCenter
        visible: list.moreShown
        label: list.words["Older calls"]
        iconName: "expand"
        kind: "ghost"
        press: () => list.load(true)
    }

    function openCall(index) {
        sheetLoader.active = false
        sheetLoader.callIndex = index
        sheetLoader.active = true
    }
    Loader {
        id: sheetLoader
        property int callIndex: -1
        active: false
        sourceComponent: BottomSheet {
            id: sheet
            maxWidth: 640
            topGap: (parent ? parent.height : 600) * 0.15
            Component.onCompleted: open()
            onDone: value => {
                list.sheetClosed(value === true)
                sheetLoader.active = false
            }
            Item {
                width: parent ? parent.width : 0
                implicitHeight: body.implicitHeight + 40
                height: implicitHeight
                CallsSheet {
                    id: body
                    x: 20
                    y: 20
                        width: parent.width - 40
                    list: root.viewState
                    callIndex: sheetLoader.callIndex
                    onCloseWith: deleted => sheet.finish(deleted)
                }
            }
        }
    }
}
