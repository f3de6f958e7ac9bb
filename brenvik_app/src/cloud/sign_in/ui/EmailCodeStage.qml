import QtQuick
import Brenvik.SignIn

// The session's e-mail sign-up stage: the verification screen of the code mailed to the new account. The
// cloud side's root hands down the session and its own state (for the wording).
Item {
    id: root
    property QtObject session: null
    property QtObject appState: null
    readonly property alias screenState: verification
    objectName: "email-code-stage"

    // Both are handed down just after the stage is made, the root's state last; it starts once, when they are
    // in place, before its first frame.
    function begin() {
        if (root.session && !verification.started) {
            verification.started = true
            verification.startEmailSignUp(root.session, root.appState ? root.appState.locale : "en")
        }
    }
    onSessionChanged: Qt.callLater(root.begin)
    onAppStateChanged: root.begin()

    VerificationScreenState {
        id: verification
        property bool started: false
    }
    VerificationScreen {
        anchors.fill: parent
        model: verification
    }
}
