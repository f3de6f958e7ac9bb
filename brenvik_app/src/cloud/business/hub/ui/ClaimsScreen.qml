import QtQuick
import Brenvik.Claims
import Brenvik.Hub

// The "Order claims" section: the workspace's claims page, each claim unfolding into its thread.
Item {
    id: root
    objectName: "hub-claims-screen"
    // The CloudSession of the signed-in person and the workspace's id.
    property QtObject session: null
    property string tenant: ""
    property string wording: "en"
    readonly property alias claims: claims

    HubClaims {
        id: claims
        session: root.session
        tenant: root.tenant
    }
    // Made afresh with each page, so a new page loads when it opens.
    Repeater {
        model: claims.page ? [claims.page] : []
        delegate: BusinessClaimsPage {
            required property var modelData
            width: root.width
            height: root.height
            page: modelData
            wording: root.wording
        }
    }
}
