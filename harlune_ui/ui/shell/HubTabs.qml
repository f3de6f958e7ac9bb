import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// The tabs of the current page's hub, in a wrapping line over a thin rule; the open page's tab is
// underlined in amber.
Item {
    id: root
    property var tabs: []
    // The model's current page: its tab is underlined.
    property string current: ""
    signal tap(string page)
    implicitHeight: strip.height + 22
    implicitWidth: flow.implicitWidth

    Item {
        id: strip
        width: root.width
        height: flow.height
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.lineColor
        }
        Flow {
            id: flow
            width: parent.width
            Repeater {
                model: root.tabs
                T.AbstractButton {
                    id: tab
                    required property var modelData
                    readonly property bool current: tab.modelData.page === root.current
                    objectName: tab.modelData.key
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 10
                    bottomPadding: 10
                    implicitWidth: leftPadding + rightPadding + label.implicitWidth
                    implicitHeight: topPadding + bottomPadding + label.implicitHeight + 2
                    hoverEnabled: true
                    Accessible.name: tab.modelData.label
                    onClicked: root.tap(tab.modelData.page)
                    contentItem: Text {
                        id: label
                        text: tab.modelData.label
                        color: tab.current ? Theme.colors.ink : Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: tab.current ? Font.DemiBold : Font.Normal
                        maximumLineCount: 1
                    }
                    background: Item {
                        Rectangle {
                            objectName: "hub-tab-line"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 2
                            color: tab.current ? "#F2A93B" : "transparent"
                        }
                    }
                }
            }
        }
    }
}
