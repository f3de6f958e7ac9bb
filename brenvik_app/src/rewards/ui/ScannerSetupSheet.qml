import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Rewards

// The scanner set-up: the test QR, the field a keyboard-mode scanner types it into, and the camera test.
// The kind that read the test code goes to the till page, which stores it.
ColumnLayout {
    id: root
    objectName: "scanner-setup"
    property BusinessRewardsPageState page: null
    property string wording: "en"
    readonly property ScannerSetupState state: ScannerSetupState {
        id: setup
        page: root.page
        wording: root.wording
    }
    readonly property var words: setup.words
    readonly property LiveRewardQrCamera camera: root.page ? root.page.camera : null
    spacing: 12
    Layout.fillWidth: true

    Muted {
        objectName: "scanner-setup-subtitle"
        Layout.fillWidth: true
        text: root.words.setupSubtitle || ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        size: 13
    }
    Text {
        Layout.fillWidth: true
        text: root.words.setupIntro || ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 176
        implicitHeight: 176
        color: "white"
        QrCode {
            objectName: "scanner-test-qr"
            anchors.centerIn: parent
            width: 160
            height: 160
            text: setup.testCode
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.testScan || ""
        TextInputField {
            id: testField
            objectName: "scanner-test-input"
            focus: true
            text: setup.fieldText
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: setup.fieldText = text
            onAccepted: setup.submitField()
            Component.onCompleted: forceActiveFocus()
        }
    }
    Btn {
        objectName: "scanner-test-camera"
        iconName: "photo_camera"
        label: root.words.testCamera || ""
        enabled: !setup.busy
        press: setup.busy ? null : () => setup.testCamera()
    }
    Text {
        objectName: "scanner-setup-error"
        visible: setup.error !== ""
        Layout.fillWidth: true
        text: setup.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
}
