import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// The warning that the month's AI spending nears its limit (amber) or reached it (red, the AI paused).
// Shows nothing without an AI notice; the 18 points below it are its own.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property AiLimitBannerState model: AiLimitBannerState {
        id: banner
        session: root.session
        wording: root.wording
    }
    visible: banner.shown
    implicitWidth: panel.implicitWidth
    implicitHeight: banner.shown ? panel.implicitHeight + 18 : 0

    Panel {
        id: panel
        objectName: "ai-limit-banner"
        width: root.width
        hInset: 20
        vInset: 18
        borderColor: banner.reached ? Theme.red : Theme.amber
        RowLayout {
            spacing: 8
            Icon {
                objectName: "ai-limit-icon"
                Layout.alignment: Qt.AlignTop
                name: banner.reached ? "pause" : "info"
                size: 20
                color: banner.reached ? Theme.red : Theme.amber
            }
            Text {
                objectName: "ai-limit-text"
                Layout.fillWidth: true
                text: banner.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
        }
    }
}
