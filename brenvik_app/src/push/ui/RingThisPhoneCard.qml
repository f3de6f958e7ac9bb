import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Push

// A card asking to let calls and orders ring this device while notification permission is missing;
// nothing otherwise. Keeps 16 points to the view below it.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property RingThisPhoneCardState model: RingThisPhoneCardState {
        id: card
        session: root.session
        wording: root.wording
        onMessage: text => Kit.showSnack(root, text)
    }
    visible: card.shown
    implicitWidth: frame.implicitWidth
    implicitHeight: card.shown ? frame.implicitHeight + 16 : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Rectangle {
        id: frame
        objectName: "ring-this-phone"
        width: parent.width
        implicitHeight: column.implicitHeight + 32
        implicitWidth: column.implicitWidth + 32
        radius: 10
        color: "transparent"
        border.width: 1.5
        border.color: Theme.amber

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "notifications_active"
                    color: Theme.amber
                    size: 22
                }
                Text {
                    objectName: "ring-this-phone-title"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: card.title
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 18 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: card.text
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
            }
            Btn {
                objectName: "ring-this-phone-on"
                kind: "amber"
                iconName: "notifications_active"
                label: card.buttonLabel
                press: card.busy ? null : (() => card.turnOn())
            }
        }
    }
}
