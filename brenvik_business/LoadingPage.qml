import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Harlune.Ui.Theme

// While the engine starts; when its start-up failed, why, with a way to try again.
Item {
    id: root
    property QtObject appState: null
    readonly property string failure: root.appState ? root.appState.startError : ""

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 14
        Spinner {
            objectName: "loading-spinner"
            visible: root.failure === ""
            Layout.alignment: Qt.AlignHCenter
        }
        Text {
            objectName: "loading-text"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.failure === "" ? "Loading" : root.failure
            color: root.failure === "" ? Theme.colors.inkMuted : Theme.red
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Btn {
            objectName: "loading-retry"
            visible: root.failure !== ""
            Layout.alignment: Qt.AlignHCenter
            label: "Try again"
            press: function () {
                root.appState.retry();
            }
        }
    }
}
