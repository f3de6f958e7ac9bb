import QtQuick
import QtQuick.Layouts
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
            RowLayout {
                id: header
                implicitHeight: Math.max(titleText.implicitHeight, trailingLoader.implicitHeight) + 28
                spacing: 12
                Text {
                    id: titleText
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: root.trailing ? 0 : 20
                    text: root.title
                    color: Theme.colors.ink
                    font.family: Theme.bricolage
                    font.pointSize: 17 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Loader {
                    id: trailingLoader
                    Layout.rightMargin: 20
                    active: root.trailing !== null
                    sourceComponent: root.trailing
                    visible: active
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
