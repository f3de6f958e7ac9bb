import QtQuick
import Brenvik.Views
import Brenvik.SignIn

// "Sign in with your phone": the phone sign-in panel as a page over the sign-in screen. Leaving it is
// refused while a run is on (the verification screen is open above it then).
OverlayPage {
    id: page
    property QtObject model: null
    objectName: "phone-sign-in-page"
    pageTitle: page.model ? page.model.word("pageTitle") : ""
    backKey: "phone-sign-in-back"
    busy: page.model !== null && page.model.busy

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: panel.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds

        PhoneSignInPanel {
            id: panel
            model: page.model
            width: Math.min(420, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
        }
    }
    Connections {
        target: page.model
        function onCloseRequested() { page.finish(undefined) }
    }
}
