import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// The entry that leads to the on-device AI page. Tapping it calls `openLocalAi`, the host's opener of that
// page (the hub opens its hostPages "localAi" page); without one the row does nothing.
Panel {
    id: root
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property var openLocalAi: null
    readonly property var words: AiOnDeviceLinkWords.words(root.wording)
    hInset: 16
    vInset: 14

    Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            objectName: "ai-on-device"
            width: parent.width
            spacing: 14
            Accessible.role: Accessible.Button
            Accessible.name: title.text
            Icon {
                Layout.alignment: Qt.AlignTop
                name: "memory"
                size: 24
                color: Theme.accent.accentPrimary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    id: title
                    objectName: "ai-on-device-title"
                    Layout.fillWidth: true
                    text: root.words.aiTitle || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Muted {
                    objectName: "ai-on-device-line"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.words.aiLine || ""
                    size: 12.5
                }
            }
            Icon {
                name: "arrow_forward"
                size: 18
                color: Theme.colors.inkMuted
                // Points onwards in either reading direction.
                rotation: root.LayoutMirroring.enabled ? 180 : 0
            }
        }
        MouseArea {
            anchors.fill: row
            onClicked: {
                if (typeof root.openLocalAi === "function")
                    root.openLocalAi()
            }
        }
    }
}
