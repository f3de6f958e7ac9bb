import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A titled card; its children are stretched to the full width under the header.
Panel {
    id: root
    property string title: ""
    property Component trailing: null
    default property alias children_: column.data
    hInset: 0
    vInset: 0

    contentItem: StretchColumn {
        StretchColumn {
            Item {
                implicitHeight: header.implicitHeight + 28
                RowLayout {
                    id: header
                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 20
                    anchors.topMargin: 14
                    anchors.bottomMargin: 14
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        objectName: "section-title"
                        Layout.fillWidth: true
                        text: root.title
                        color: Theme.colors.ink
                        font.family: Theme.bricolage
                        font.pointSize: 17 * Theme.pt
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Loader {
                        active: root.trailing !== null
                        visible: active
                        sourceComponent: root.trailing
                    }
                }
            }
            Rectangle {
                implicitHeight: 1
                color: Theme.colors.lineColor
            }
        }
        StretchColumn {
            id: column
        }
    }
}
