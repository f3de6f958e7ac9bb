import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// A yes-or-no question over the window: a title, content of at most 460 by 360 that scrolls, and two
// buttons. accepted() only for the yes button; every other way out is a no.
Popup {
    id: root
    default property alias content: holder.data
    property string title: ""
    property string noLabel: ""
    property string yesLabel: ""
    property string yesKind: "primary"
    signal accepted()
    parent: T.Overlay.overlay
    modal: true
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: Math.min(460 + 2 * padding, parent ? parent.width - 32 : 504)

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
    background: Rectangle {
        color: Theme.colors.surface
        radius: 12
        border.width: 1
        border.color: Theme.colors.lineColor
    }

    contentItem: ColumnLayout {
        spacing: 14
        Text {
            objectName: root.objectName + "-title"
            Layout.fillWidth: true
            text: root.title
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 17 * Theme.pt
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(360, holder.childrenRect.height)
            contentHeight: holder.childrenRect.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Item {
                id: holder
                width: parent.width
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Btn {
                objectName: root.objectName + "-no"
                label: root.noLabel
                press: function () { root.close() }
            }
            Btn {
                objectName: root.objectName + "-yes"
                label: root.yesLabel
                kind: root.yesKind
                press: function () { root.close(); root.accepted() }
            }
        }
    }
}
