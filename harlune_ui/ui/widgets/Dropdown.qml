import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui

// A drop-down over [{value, label}] items; it shows the current value's label, else the first one's.
ComboBox {
    id: root
    property var value
    property var items: []
    property var change: null
    model: root.items
    textRole: "label"
    valueRole: "value"
    currentIndex: Kit.shownIndex(root.items, root.value)
    implicitHeight: 38
    // The arrow stands at the end: in right-to-left at the left.
    leftPadding: root.mirrored ? 12 + 20 : 12
    rightPadding: root.mirrored ? 12 : 12 + 20
    font.family: Theme.plex
    font.pointSize: 13.5 * Theme.pt
    onActivated: index => {
        const chosen = root.valueAt(index)
        currentIndex = Qt.binding(() => Kit.shownIndex(root.items, root.value))
        if (chosen !== undefined && typeof root.change === "function")
            root.change(chosen)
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
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        contentItem: Text {
            text: modelData.label
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: root.font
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
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
        }
        background: Rectangle {
            color: Theme.colors.surface
            radius: 6
            border.width: 1
            border.color: Theme.colors.lineColor
        }
    }
}
