import QtQuick
import Brenvik.Calls

// Wraps the app's content: above it the call on screen, full window, or once minimised the green return bar
// (a voice call) or the video mini window (a video call). Give it the process's CallController and the
// wording; the content goes inside as children.
Item {
    id: callLayer
    objectName: "call-layer"
    // The process's CallController.
    property QtObject controller: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The system's insets, kept free of the return bar's text and of the mini window.
    property real topInset: 0
    property real bottomInset: 0
    property real leftInset: 0
    property real rightInset: 0
    default property alias content: app.data
    readonly property CallScreenModel screen: screenModel

    CallScreenModel {
        id: screenModel
        controller: callLayer.controller
        wording: callLayer.wording
    }

    Item {
        id: app
        anchors.fill: parent
    }
    Loader {
        objectName: "call-return-holder"
        active: screenModel.hasCall && screenModel.minimised && !screenModel.hasVideo
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        sourceComponent: ReturnBar {
            model: screenModel
            topInset: callLayer.topInset
        }
    }
    Loader {
        objectName: "call-mini-holder"
        active: screenModel.hasCall && screenModel.minimised && screenModel.hasVideo
        anchors.fill: parent
        anchors.topMargin: callLayer.topInset
        anchors.bottomMargin: callLayer.bottomInset
        anchors.leftMargin: callLayer.leftInset
        anchors.rightMargin: callLayer.rightInset
        sourceComponent: CallMiniWindow {
            screen: screenModel
        }
    }
    Loader {
        objectName: "call-screen-holder"
        active: screenModel.hasCall && !screenModel.minimised
        anchors.fill: parent
        sourceComponent: InCallScreen {
            model: screenModel
        }
    }
}
