import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One main computer that answered the search: its name and address; a tap puts the address into the field,
// and the one the field names is outlined.
Item {
    id: root
    // {name, address, text, selected}
    property var host: ({})
    property var choose: null
    readonly property bool selected: root.host.selected === true
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.host.name || root.host.text || ""

    Panel {
        id: card
        objectName: "pair-host-card"
        anchors.fill: parent
        hInset: 14
        vInset: 12
        borderColor: root.selected ? Theme.colors.navy : Theme.colors.lineColor
        RowLayout {
            spacing: 12
            Icon {
                name: "computer"
                size: 22
                color: Theme.colors.ink
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "pair-host-name"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.host.name || ""
                    textFormat: Text.PlainText
                    // Set, so that a right-to-left layout turns it round.
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Muted {
                    objectName: "pair-host-address"
                    Layout.fillWidth: true
                    mono: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.host.address || ""
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                }
            }
        }
    }
    // Over the card, which takes only one child.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (typeof root.choose === "function")
                       root.choose()
    }
}
