import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A drop-down over a list of labels whose chosen entry is the model's index (-1: no choice). Its popup is a
// list that makes only the rows in view, so a catalogue of a thousand voices opens at once.
ComboBox {
    id: root
    // The model's index; the control follows it again after every choice.
    property int chosen: -1
    property var choose: null
    currentIndex: root.chosen
    implicitHeight: 38
    leftPadding: root.mirrored ? 12 + 20 : 12
    rightPadding: root.mirrored ? 12 : 12 + 20
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    displayText: root.currentIndex >= 0 ? root.currentText : ""
    onActivated: index => {
        currentIndex = Qt.binding(() => root.chosen)
        if (typeof root.choose === "function")
            root.choose(index)
    }

    background: Rectangle {
        color: Theme.colors.surface
        radius: 6
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: Text {
        text: root.displayText
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: root.font
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    indicator: Icon {
        x: root.mirrored ? 8 : root.width - width - 8
        y: (root.height - height) / 2
        name: "expand"
        size: 16
        color: Theme.colors.inkMuted
    }
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: root.objectName + "-item-" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        contentItem: Text {
            text: modelData
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: root.font
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: parent.highlighted ? Theme.colors.pageBg : Theme.colors.surface
        }
    }
    popup: Popup {
        y: root.height + 2
        width: root.width
        padding: 4
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)
        contentItem: ListView {
            objectName: root.objectName + "-list"
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
        }
        background: Rectangle {
            color: Theme.colors.surface
            radius: 6
            border.width: 1
            border.color: Theme.colors.lineColor
        }
    }
}
