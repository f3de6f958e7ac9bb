import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A simple list of options; tapping one gives its index, Escape or a tap outside gives nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property var options: []
    property int given: -1
    objectName: "choice-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 8
    onClosed: if (root.reply) root.reply.give(root.given)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Text {
        LayoutMirroring.enabled: root.rtl
        horizontalAlignment: Text.AlignLeft
        objectName: "choice-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        bottomPadding: 8
        text: root.title
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: ListView {
        id: list
        objectName: "choice-list"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: Math.min(480, (root.parent ? root.parent.width : 528) - 48)
        implicitHeight: Math.min(contentHeight, (root.parent ? root.parent.height : 700) - 160)
        clip: true
        model: root.options
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "choice-" + index
            width: ListView.view.width
            Accessible.name: modelData.title
            onClicked: {
                root.given = index
                root.close()
            }
            background: Rectangle {
                color: row.hovered || row.visualFocus ? Theme.colors.pageBg : "transparent"
                Rectangle {
                    visible: row.modelData.divider === true
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.lineColor
                }
            }
            contentItem: RowLayout {
                spacing: 12
                Text {
                    visible: row.modelData.emoji !== ""
                    // One width for every emoji, so the labels line up whatever the font draws.
                    Layout.preferredWidth: 32
                    horizontalAlignment: Text.AlignHCenter
                    text: row.modelData.emoji
                    textFormat: Text.PlainText
                    font.pointSize: 22 * Theme.pt
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Muted {
                        visible: row.modelData.subtitle !== ""
                        Layout.fillWidth: true
                        size: 12
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }
    }
}
