import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// "Choose a customer": one row per customer with a phone, in the order given; choosing one closes the dialog
// with that phone. Escape or a press outside closes it with nothing chosen.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    // The customers offered: maps of "label" (name, separator, phone) and "phone".
    property var options: []
    property string heading: ""
    property string emptyText: ""
    property var answer: undefined
    objectName: "choose-customer-dialog"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    padding: 0
    onClosed: if (root.reply) root.reply.give(root.answer)

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 0
        Text {
            objectName: "choose-customer-title"
            Layout.fillWidth: true
            Layout.margins: 20
            text: root.heading
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
        Muted {
            objectName: "choose-customer-none"
            visible: root.options.length === 0
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            text: root.emptyText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        Flickable {
            visible: root.options.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(list.implicitHeight, 360)
            Layout.bottomMargin: 8
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: list
                width: parent.width
                Repeater {
                    model: root.options
                    delegate: Tile {
                        required property var modelData
                        required property int index
                        objectName: "choose-customer-" + index
                        width: list.width
                        title: modelData.label
                        noDivider: index === root.options.length - 1
                        tap: () => {
                            root.answer = modelData.phone
                            root.close()
                        }
                    }
                }
            }
        }
    }
}
