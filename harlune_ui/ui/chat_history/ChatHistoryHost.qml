import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui.ChatHistory

// Holds the history over the window: a 360-wide panel that slides in from the trailing edge, or a bottom
// sheet with a drag handle. A tap on the dimmed rest, Escape, the close callback or dragging the sheet down
// closes it.
Popup {
    id: root
    property Component builder: null
    property chatHistoryLabels labels
    property bool panel: true
    property bool rtl: false
    property Item origin: null
    // The window's size, kept up to date by the opener.
    property real screenWidth: 0
    property real screenHeight: 0
    readonly property real panelWidth: 360
    property real extent: ChatHistoryPresenter.sheetInitial
    property Item view: null

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: root.panel ? root.panelWidth : root.screenWidth
    height: root.panel ? root.screenHeight : root.extent * root.screenHeight
    x: root.panel ? (root.rtl ? 0 : root.screenWidth - root.panelWidth) : 0
    y: root.panel ? 0 : root.screenHeight - root.height

    T.Overlay.modal: Rectangle {
        objectName: "chat-history-barrier"
        color: Qt.rgba(0, 0, 0, 0.32)
        Accessible.role: Accessible.Button
        Accessible.name: root.labels.closeHistory
    }

    enter: Transition {
        NumberAnimation {
            property: root.panel ? "x" : "y"
            from: root.panel ? (root.rtl ? -root.panelWidth : root.screenWidth) : root.screenHeight
            to: root.panel ? (root.rtl ? 0 : root.screenWidth - root.panelWidth)
                           : root.screenHeight - root.extent * root.screenHeight
            duration: 220
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: root.panel ? "x" : "y"
            to: root.panel ? (root.rtl ? -root.panelWidth : root.screenWidth) : root.screenHeight
            duration: 180
            easing.type: Easing.InCubic
        }
    }

    background: Rectangle {
        objectName: root.panel ? "chat-history-panel" : "chat-history-sheet"
        color: Theme.colors.surface
        radius: root.panel ? 0 : 16
        border.width: root.panel ? 0 : 1
        border.color: Theme.colors.lineColor
        // The sheet's corners are rounded at the top only.
        Rectangle {
            visible: !root.panel
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 16
            color: Theme.colors.surface
        }
        // The panel's shadow on its inner side.
        Rectangle {
            visible: root.panel
            width: 1
            height: parent.height
            x: root.rtl ? parent.width - 1 : 0
            color: Theme.colors.lineColor
        }
    }

    contentItem: FocusScope {
        id: scope
        focus: true
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true

        Item {
            id: handle
            objectName: "chat-history-handle"
            visible: !root.panel
            width: parent.width
            height: root.panel ? 0 : 22
            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: Theme.alpha(Theme.colors.inkMuted, 0.4)
            }
            DragHandler {
                id: sheetDrag
                target: null
                enabled: !root.panel
                xAxis.enabled: false
                property real start: root.extent
                onActiveChanged: {
                    if (sheetDrag.active) {
                        sheetDrag.start = root.extent
                        return
                    }
                    if (ChatHistoryPresenter.sheetCloses(root.extent))
                        root.close()
                    else
                        root.extent = Math.max(ChatHistoryPresenter.sheetMin, root.extent)
                }
                onTranslationChanged: {
                    if (sheetDrag.active)
                        root.extent = ChatHistoryPresenter.sheetExtent(sheetDrag.start, translation.y,
                                                                        root.screenHeight)
                }
            }
        }

        Item {
            id: holder
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: handle.bottom
            anchors.bottom: parent.bottom
        }
    }

    Component.onCompleted: {
        if (!root.builder)
            return
        root.view = root.builder.createObject(holder, {
            "scrollController": root.panel ? null : root,
            "closeHistory": () => root.close()
        })
        if (!root.view)
            return
        root.view.anchors.fill = holder
        if ("snackOrigin" in root.view)
            root.view.snackOrigin = root.origin
        root.view.forceActiveFocus()
    }
}
