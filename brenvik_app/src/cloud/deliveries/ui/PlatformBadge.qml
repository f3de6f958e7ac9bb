import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// Where an order came from: a chip whose tone groups the platforms; nothing (no size) for an empty platform.
Item {
    id: root
    property string platform: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property bool shown: root.platform !== ""
    visible: root.shown
    implicitWidth: root.shown ? pill.implicitWidth : 0
    implicitHeight: root.shown ? pill.implicitHeight : 0

    Pill {
        id: pill
        objectName: "platform-badge"
        anchors.fill: parent
        label: PlatformBadgeRules.label(root.platform, root.wording)
        tone: PlatformBadgeRules.tone(root.platform)
    }
}
