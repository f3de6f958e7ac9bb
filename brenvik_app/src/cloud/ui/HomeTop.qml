import QtQuick
import Brenvik.Cloud

// The top of the engine's home page: the business's own banners, in their order. Of them this build has
// the phone line's status, here without the credit line (the home page shows the minutes itself).
Column {
    id: root
    property var session: null
    property string wording: ""
    // The page's engine model, which the slot hands in; not needed here.
    property QtObject model: null
    objectName: "home-top"
    spacing: 12

    CallCreditStatus {
        width: root.width
        session: root.session
        showCredit: false
        wording: root.wording
    }
}
