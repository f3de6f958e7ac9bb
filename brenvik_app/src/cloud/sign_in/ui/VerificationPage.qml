import QtQuick
import Brenvik.Views
import Brenvik.SignIn

// The verification screen pushed as a page over the current one. It has no back arrow; the system's back
// action is refused while a code is checked, and the flow closes the page through its state.
OverlayPage {
    id: page
    property QtObject model: null
    objectName: "verification-page"
    showBack: false
    busy: page.model !== null && page.model.busy

    VerificationScreen {
        anchors.fill: parent
        model: page.model
    }
    Connections {
        target: page.model
        function onCloseRequested() { page.finish(undefined) }
    }
}
