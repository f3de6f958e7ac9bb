import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The kind of an order (table, delivery or collection): its icon and a neutral pill with its word.
Row {
    id: root
    // The kind's English label: "Table", "Delivery" or "Collection".
    property string kindLabel: ""
    property string iconName: ""
    property string wording: "en"
    objectName: "order-kind-" + root.kindLabel
    visible: root.kindLabel !== ""
    spacing: 4
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: root.iconName
        size: 16
        color: Theme.colors.inkMuted
    }
    Pill {
        anchors.verticalCenter: parent.verticalCenter
        tone: "neutral"
        label: BusinessOrderWords.statusWord(root.wording, root.kindLabel)
    }
}
