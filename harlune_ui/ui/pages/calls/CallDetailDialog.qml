import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls

// One call's conversation, turn by turn, with its recording, copy, delete and close.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var detail: null
    objectName: "call-detail"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(620, (parent ? parent.width : 668) - 48)
    height: Math.min(640, (parent ? parent.height : 688) - 48)
    padding: 24
    onClosed: if (root.reply) root.reply.give(null)

    Connections {
        target: root.detail
        function onCloseRequested() { root.close() }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Text {
            objectName: "detail-title"
            Layout.fillWidth: true
            text: root.detail ? root.detail.title : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Muted {
            objectName: "detail-meta"
            Layout.fillWidth: true
            text: root.detail ? root.detail.meta : ""
            textFormat: Text.PlainText
            mono: true
            maximumLineCount: 1
        }
        ListView {
            id: turns
            objectName: "detail-turns"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: root.detail ? root.detail.turns : []
            boundsBehavior: Flickable.StopAtBounds
            delegate: RowLayout {
                id: turn
                required property var modelData
                required property int index
                objectName: "turn-" + turn.index
                width: turns.width
                spacing: 12
                ColumnLayout {
                    Layout.preferredWidth: 64
                    Layout.alignment: Qt.AlignTop
                    spacing: 2
                    Eyebrow {
                        objectName: "turn-label"
                        text: turn.modelData.label
                    }
                    Muted {
                        objectName: "turn-at"
                        visible: turn.modelData.at !== ""
                        Layout.fillWidth: true
                        text: turn.modelData.at
                        textFormat: Text.PlainText
                        mono: true
                        size: 11
                        maximumLineCount: 2
                    }
                    Muted {
                        objectName: "turn-took"
                        visible: turn.modelData.took !== ""
                        text: turn.modelData.took
                        mono: true
                        size: 11
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: said.implicitHeight + 20
                    radius: 10
                    color: turn.modelData.who === "ai" ? Theme.colors.amberSoft : Theme.colors.pageBg
                    TextEdit {
                        id: said
                        objectName: "turn-text"
                        x: 12
                        y: 10
                        width: parent.width - 24
                        text: turn.modelData.text
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                }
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
                objectName: "detail-play"
                visible: root.detail !== null && root.detail.canPlay
                label: "Play recording"
                press: () => root.detail.play()
            }
            Btn {
                objectName: "detail-copy"
                label: "Copy conversation"
                iconName: "content_copy"
                press: () => root.detail.copy()
            }
            Btn {
                objectName: "detail-delete"
                label: "Delete"
                kind: "danger"
                press: () => root.detail.remove()
            }
            Btn {
                objectName: "detail-close"
                label: "Close"
                kind: "primary"
                press: () => root.close()
            }
        }
    }
}
