import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The change history of one recommendation, with the undo of its last published change when there is one.
// It gives true only after "Confirm undo"; "Close", Escape and a press outside give false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    // What VisibilityHistoryView::toMap gives, with "close" and "confirm" labels.
    property var view: ({})
    property bool confirmed: false
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(528, (parent ? parent.width : 528) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    padding: 24
    topPadding: 8
    onClosed: if (root.reply) root.reply.give(root.confirmed)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 28
        Text {
            id: titleText
            objectName: "history-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.view.title || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    contentItem: ScrollView {
        id: scroll
        objectName: "visibility-history-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.min(column.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: column
            width: scroll.availableWidth
            spacing: 12
            Line {
                objectName: "history-empty"
                visible: text !== ""
                text: root.view.emptyText || ""
            }
            Repeater {
                model: root.view.entries || []
                ColumnLayout {
                    id: entry
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 2
                    Line {
                        objectName: "history-entry-" + entry.index
                        text: entry.modelData.heading
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: entry.modelData.changes
                        ColumnLayout {
                            id: change
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 0
                            Line { text: change.modelData.label; color: Theme.colors.inkMuted }
                            Line { text: change.modelData.before }
                            Line { text: change.modelData.after }
                        }
                    }
                }
            }
            Repeater {
                model: root.view.undoLines || []
                Line {
                    required property var modelData
                    required property int index
                    objectName: "history-undo-line-" + index
                    text: modelData
                }
            }
            Line {
                visible: text !== ""
                text: root.view.keptNote || ""
                color: Theme.colors.inkMuted
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "history-close"
                label: root.view.close || ""
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "history-confirm-undo"
                visible: root.view.undoable === true
                label: root.view.confirm || ""
                kind: "primary"
                press: () => {
                    root.confirmed = true
                    root.close()
                }
            }
        }
    }
}
