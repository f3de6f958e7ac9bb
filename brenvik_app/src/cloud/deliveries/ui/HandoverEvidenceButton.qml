import QtQuick
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Brenvik.Deliveries

// A card's "Hand-over evidence / Last delivered here" text button; it opens the order's evidence view.
T.AbstractButton {
    id: root
    property QtObject session: null
    property string tenant: ""
    property int app: 0
    property var order: null
    property bool canManage: false
    // The page's DeliveriesApiHandle and its page host (openHubPage).
    property QtObject deliveries: null
    property QtObject pages: null
    property string wording: "en"
    readonly property HandoverEvidenceButtonState model: buttonState
    objectName: "handover-evidence-" + root.order
    enabled: !buttonState.busy
    padding: 6
    implicitWidth: lines.implicitWidth + 2 * root.padding
    implicitHeight: lines.implicitHeight + 2 * root.padding
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    Accessible.name: buttonState.words.evidence || ""
    onClicked: buttonState.press(root)

    HandoverEvidenceButtonState {
        id: buttonState
        session: root.session
        tenant: root.tenant
        app: root.app
        order: root.order
        canManage: root.canManage
        deliveries: root.deliveries
        pages: root.pages
        wording: root.wording
    }

    background: Rectangle {
        radius: 6
        color: root.down ? Theme.colors.blueSoft : "transparent"
    }
    contentItem: Column {
        id: lines
        spacing: 1
        Text {
            objectName: "handover-evidence-label"
            anchors.left: parent.left
            text: buttonState.words.evidence || ""
            textFormat: Text.PlainText
            color: root.enabled ? Theme.accent.accentPrimary : Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "handover-evidence-hint"
            anchors.left: parent.left
            text: buttonState.words["evidence-hint"] || ""
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 11 * Theme.pt
        }
    }
}
