import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.AuthPages

// The two-pane full window of the sign-in page and the set-up: on wide windows a navy side column beside
// the main content, on narrow ones the main content alone. The main content scrolls.
Rectangle {
    id: root
    property alias side: sideColumn.data
    default property alias content: mainColumn.data
    readonly property bool wide: FullScreenLayout.showsSide(root.width)
    readonly property real inset: FullScreenLayout.mainInset(root.width)
    color: Theme.colors.pageBg

    Rectangle {
        id: sidePanel
        objectName: "fullscreen-side"
        visible: root.wide
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.wide ? FullScreenLayout.sideWidth : 0
        color: Theme.colors.navy
        clip: true
        StretchColumn {
            id: sideColumn
            anchors.fill: parent
            anchors.margins: 40
        }
    }
    Flickable {
        id: mainArea
        objectName: "fullscreen-main"
        anchors.left: sidePanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: mainColumn.implicitHeight + 2 * 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        StretchColumn {
            id: mainColumn
            objectName: "fullscreen-content"
            anchors.left: parent.left
            anchors.leftMargin: root.inset
            y: 48
            width: Math.max(0, Math.min(FullScreenLayout.maxContentWidth, mainArea.width - 2 * root.inset))
        }
    }
}
