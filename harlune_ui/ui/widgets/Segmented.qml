import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A segmented choice over [{value, label}]; a tap, also on the selected one, reports its key.
Rectangle {
    id: root
    property var value
    property var items: []
    property var change: null
    color: Theme.colors.pageBg
    radius: 6
    border.width: 1
    border.color: Theme.colors.lineColor
    // The natural width is every segment on one line; narrower, the segments wrap.
    implicitWidth: {
        let width = 4
        for (let i = 0; i < flow.children.length; ++i)
            width += flow.children[i].implicitWidth || 0
        return width
    }
    implicitHeight: flow.implicitHeight + 4

    Flow {
        id: flow
        x: 2
        y: 2
        width: root.width - 4
        spacing: 0
        Repeater {
            model: root.items
            Rectangle {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === root.value
                objectName: "segment-" + modelData.value
                implicitWidth: label.implicitWidth + 24
                implicitHeight: label.implicitHeight + 10
                width: Math.min(implicitWidth, flow.width)
                height: implicitHeight
                radius: 4
                color: selected ? Theme.colors.surface : "transparent"
                // Each segment is a stop of Tab; Space or Enter chooses it.
                activeFocusOnTab: true
                border.width: activeFocus ? 2 : 0
                border.color: Theme.colors.ink
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.label
                Accessible.checked: selected
                function choose() {
                    if (typeof root.change === "function")
                        root.change(segment.modelData.value)
                }
                Keys.onSpacePressed: segment.choose()
                Keys.onReturnPressed: segment.choose()
                Keys.onEnterPressed: segment.choose()
                Text {
                    id: label
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: segment.modelData.label
                    textFormat: Text.PlainText
                    color: segment.selected ? Theme.colors.ink : Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    elide: Text.ElideRight
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: segment.choose()
                }
            }
        }
    }
}
