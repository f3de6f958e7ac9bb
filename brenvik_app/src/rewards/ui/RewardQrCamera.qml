import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Rewards

// The camera page over the till: shown while the camera looks for a rewards QR; without a camera the
// access text and "Back to scanner". The frames are read in C++; the first code closes it.
Rectangle {
    id: root
    objectName: "reward-camera-page"
    property LiveRewardQrCamera camera: null
    readonly property var words: root.camera ? root.camera.words : ({})
    visible: root.camera !== null && root.camera.shown
    color: Theme.colors.pageBg

    Text {
        id: cameraTitle
        objectName: "reward-camera-title"
        x: 16
        y: 16
        width: root.width - 32
        text: root.words.cameraTitle || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(480, root.width - 48)
        spacing: 16
        Spinner {
            visible: root.camera !== null && !root.camera.unavailable
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "reward-camera-denied"
            visible: root.camera !== null && root.camera.unavailable
            Layout.fillWidth: true
            text: root.words.cameraDenied || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Btn {
            objectName: "reward-camera-back"
            Layout.alignment: Qt.AlignHCenter
            label: root.words.backToScanner || ""
            press: () => root.camera.back()
        }
    }
}
