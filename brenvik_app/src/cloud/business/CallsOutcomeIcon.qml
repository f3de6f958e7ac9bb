import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// A call's outcome: a 36-point circle in the tone's soft colour with the icon in its strong colour; the label
// is its tooltip and accessible name.
Rectangle {
    id: root
    property string icon: "call"
    property string tone: "neutral"
    property string label: ""
    readonly property var look: Kit.pill(Theme.colors, root.tone)
    implicitWidth: 36
    implicitHeight: 36
    radius: 18
    color: root.look.fill
    Accessible.role: Accessible.Graphic
    Accessible.name: root.label
    Icon {
        anchors.centerIn: parent
        name: root.icon
        size: 19
        color: root.look.ink
    }
}
