import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A next step on the home page: a card that runs `tap`.
Item {
    id: root
    property string icon: ""
    property string title: ""
    property string text: ""
    property var tap: null
    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Keys.onReturnPressed: root.tap()
    Keys.onSpacePressed: root.tap()

    Panel {
        id: card
        width: root.width
        borderColor: root.activeFocus ? Theme.colors.ink : Theme.colors.lineColor
        ColumnLayout {
            spacing: 8
            LogoBox {
                icon: root.icon
                highlighted: true
            }
            Text {
                Layout.fillWidth: true
                text: root.title
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.weight: Font.DemiBold
                font.pointSize: 15 * Theme.pt
                elide: Text.ElideRight
            }
            Muted {
                Layout.fillWidth: true
                text: root.text
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }
}
