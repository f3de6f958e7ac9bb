import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The badges of one market order: payment, then cancelled and refund when they apply, wrapping onto
// further lines.
Flow {
    id: root
    // The order's JSON object as the cloud service sends it.
    property var order: ({})
    property string wording: "en"
    readonly property OrderBadgesState state: OrderBadgesState {
        order: root.order
        wording: root.wording
    }
    // Lines 4 apart; each badge carries 2 more after it, making 6 between badges.
    spacing: 4
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: root.state.badges
        delegate: Item {
            required property var modelData
            implicitWidth: badge.implicitWidth + 2
            implicitHeight: badge.implicitHeight
            width: implicitWidth
            height: implicitHeight
            BusinessOrderBadge {
                id: badge
                objectName: modelData.key
                anchors.left: parent.left
                label: modelData.label
                tone: modelData.tone
                wording: root.wording
            }
        }
    }
}
