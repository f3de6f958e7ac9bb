import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn

// The screen shown while the chosen business opens: the brand mark, a progress ring, which business opens,
// how the engine link stands and a way to sign out, centred on a plain page. A business whose engine does
// not answer in time gets a "Try again" in place of the ring.
Rectangle {
    id: root
    property QtObject session: null
    property QtObject model: null
    property QtObject appState: null
    readonly property alias screenState: connecting
    objectName: "connecting-screen"
    color: Theme.colors.pageBg

    ConnectingScreenState {
        id: connecting
        session: root.session
        model: root.model
        locale: root.appState ? root.appState.locale : "en"
        silent: root.appState ? root.appState.engineSilent === true : false
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(420, root.width - 48)
        spacing: 16

        Rectangle {
            objectName: "connecting-brand"
            anchors.horizontalCenter: parent.horizontalCenter
            width: brand.width + 24
            height: brand.height + 24
            radius: 10
            color: "#10233A"
            BrenvikBrand {
                id: brand
                anchors.centerIn: parent
                size: 19
                wording: connecting.locale
            }
        }
        Spinner {
            objectName: "connecting-progress"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 28
            stroke: 2.5
            visible: !connecting.silent
        }
        Text {
            objectName: "connecting-heading"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: connecting.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 16 * Theme.pt
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        Muted {
            objectName: "connecting-status"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            size: 13
            text: connecting.status
        }
        Btn {
            objectName: "connecting-try-again"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: connecting.silent
            label: connecting.tryAgainLabel
            press: () => root.appState.connectAgain()
        }
        Btn {
            objectName: "connecting-sign-out"
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "ghost"
            label: connecting.signOutLabel
            press: () => connecting.signOut()
        }
    }
}
