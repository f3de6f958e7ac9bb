import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// The records read from a picture, each ticked: "Add n" gives true, anything else false.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property PhotoRecordsModel records: null
    property bool given: false
    objectName: "found-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 24
    topPadding: 14
    width: Math.min(520 + 48, (root.parent ? root.parent.width : 616) - 48)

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
        objectName: "found-title"
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        text: root.records ? root.records.title : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Muted {
            Layout.fillWidth: true
            size: 12.5
            wrapMode: Text.Wrap
            text: root.records ? root.records.note : ""
        }
        ListView {
            objectName: "found-list"
            Layout.fillWidth: true
            // The note and the list share the dialog's 420.
            Layout.preferredHeight: 380
            clip: true
            model: root.records ? root.records.rows : []
            delegate: CheckDelegate {
                required property var modelData
                required property int index
                objectName: "found-" + index
                width: ListView.view.width
                checked: modelData.ticked
                onClicked: root.records.toggle(index)
                contentItem: ColumnLayout {
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: modelData.title
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: modelData.subtitle
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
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
                objectName: "found-cancel"
                label: root.records ? root.records.cancelLabel : ""
                press: () => root.close()
            }
            Btn {
                objectName: "found-add"
                label: root.records ? root.records.addLabel : ""
                kind: "primary"
                press: root.records && root.records.canAdd ? () => {
                    root.given = true
                    root.close()
                } : null
            }
        }
    }
}
