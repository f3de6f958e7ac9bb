import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// An order's kind as a small badge: its icon, then its label in a pill. Taking a `kind` fills in all three.
Row {
    id: root
    property var kind: undefined
    property string label: root.kind === undefined ? "" : OrderKinds.label(root.kind)
    property string icon: root.kind === undefined ? "" : OrderKinds.icon(root.kind)
    property string tone: root.kind === undefined ? "neutral" : OrderKinds.tone(root.kind)
    objectName: "order-kind-" + root.label
    spacing: 4

    Icon {
        objectName: "order-kind-icon"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.icon !== ""
        name: root.icon
        size: 16
        color: Theme.colors.inkMuted
    }
    Pill {
        objectName: "order-kind-pill"
        anchors.verticalCenter: parent.verticalCenter
        label: root.label
        tone: root.tone
    }
}
