import QtQuick
import QtQuick.Layouts
import Harlune.Ui

// Information with actions beside it; below the breakpoint the actions go under it, at the start.
Item {
    id: root
    property Component leading: null
    property Component info: null
    property Component actions: null
    property real breakpoint: 520
    readonly property bool stacked: Kit.stacks(root.width, root.breakpoint)
    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    GridLayout {
        id: grid
        width: root.width
        columns: root.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 10
        RowLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 14
            Loader {
                active: root.leading !== null
                visible: active
                sourceComponent: root.leading
                Layout.alignment: Qt.AlignTop
            }
            Loader {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                sourceComponent: root.info
            }
        }
        Loader {
            objectName: "info-actions"
            Layout.alignment: root.stacked ? Qt.AlignLeft : Qt.AlignVCenter
            sourceComponent: root.actions
        }
    }
}
