import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.ChatHistory

// One line of the history: a day heading, or a chat that opens on a tap, has a menu, and can be swiped from
// the end edge to ask about deleting it. The row always slides back: a deleted chat goes when the feed says so.
Item {
    id: root
    required property string kind
    required property string key
    required property string chatId
    required property string text
    required property string timeText
    required property bool current
    required property string accessibleName
    property QtObject listModel: null
    property bool rtl: false
    signal menuRequested(string chatId, Item button)
    readonly property bool heading: root.kind === "group"
    implicitHeight: root.heading ? groupText.implicitHeight + 18 : frame.implicitHeight + 2

    ListView.onReused: swipe.offset = 0

    Text {
        id: groupText
        objectName: root.heading ? root.key : ""
        visible: root.heading
        x: 12
        y: 14
        width: parent.width - 24
        text: root.heading ? root.text : ""
        textFormat: Text.PlainText
        color: root.listModel && root.listModel.hasGroupColor ? root.listModel.groupColor : Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: (root.listModel ? root.listModel.groupFontSize : 11) * Theme.pt
        font.weight: root.listModel ? root.listModel.groupWeight : 600
        font.letterSpacing: root.listModel ? root.listModel.groupLetterSpacing : 0.7
        elide: Text.ElideRight
        // Explicit, so a right-to-left layout puts it at the right.
        horizontalAlignment: Text.AlignLeft
        Accessible.role: Accessible.Heading
        Accessible.name: root.text
    }

    Item {
        id: swipe
        objectName: root.heading ? "" : "swipe-" + root.chatId
        visible: !root.heading
        y: 1
        width: parent.width
        height: frame.implicitHeight
        property real offset: 0

        Rectangle {
            objectName: "swipe-behind"
            anchors.fill: parent
            visible: swipe.offset !== 0
            radius: 10
            color: Theme.colors.redSoft
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                x: root.rtl ? 18 : parent.width - 18 - width
                width: 20
                height: 20
                name: "delete"
                size: 20
                color: Theme.colors.redInk
            }
        }

        T.AbstractButton {
            id: frame
            objectName: root.heading ? "" : "conversation-" + root.chatId
            x: swipe.offset
            width: parent.width
            implicitHeight: content.implicitHeight + 16
            Accessible.role: Accessible.Button
            Accessible.name: root.accessibleName
            Accessible.selectable: true
            Accessible.selected: root.current
            onClicked: {
                if (root.listModel)
                    root.listModel.open(root.chatId)
            }
            DragHandler {
                id: drag
                target: null
                enabled: !root.heading
                yAxis.enabled: false
                onTranslationChanged: {
                    if (active && root.listModel)
                        swipe.offset = root.listModel.swipeOffset(translation.x, root.rtl)
                }
                onActiveChanged: {
                    if (active || !root.listModel)
                        return
                    const deletes = root.listModel.swipeDeletes(swipe.offset, swipe.width, root.rtl)
                    swipe.offset = 0
                    if (deletes)
                        root.listModel.startDelete(root.chatId)
                }
            }
            Behavior on x {
                enabled: !drag.active
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }
            background: Rectangle {
                radius: 10
                color: root.current ? Theme.accent.accentHighlight
                                    : (frame.hovered ? Theme.alpha(Theme.colors.ink, 0.05) : "transparent")
                Behavior on color { ColorAnimation { duration: 200 } }
            }
            contentItem: Item {
                implicitHeight: content.implicitHeight
                RowLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.leftMargin: 12
                    anchors.topMargin: 8
                    spacing: 0
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        name: "chat_bubble_outline"
                        size: 18
                        color: root.current ? Theme.accent.accentOnHighlight : Theme.colors.inkMuted
                        Accessible.ignored: true
                    }
                    Item { Layout.preferredWidth: 12; Layout.preferredHeight: 1 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "conversation-title"
                            Layout.fillWidth: true
                            text: root.heading ? "" : root.text
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: root.current ? Font.DemiBold : Font.Medium
                            horizontalAlignment: Text.AlignLeft
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Accessible.ignored: true
                        }
                        Text {
                            objectName: "conversation-time"
                            Layout.fillWidth: true
                            visible: root.timeText !== ""
                            text: root.timeText
                            textFormat: Text.PlainText
                            color: Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 11.5 * Theme.pt
                            horizontalAlignment: Text.AlignLeft
                            Accessible.ignored: true
                        }
                    }
                    HistoryIconButton {
                        objectName: root.heading ? "" : "chat-menu-" + root.chatId
                        Layout.alignment: Qt.AlignVCenter
                        iconName: "more_vert"
                        iconColor: Theme.colors.inkMuted
                        tip: root.listModel ? root.listModel.labels.more(root.text) : ""
                        onClicked: root.menuRequested(root.chatId, this)
                    }
                }
            }
        }

    }
}
