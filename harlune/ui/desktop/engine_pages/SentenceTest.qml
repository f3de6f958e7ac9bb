import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.EnginePages

// A sentence to hear in the chosen voice.
Item {
    id: root
    property string sentence: ""
    signal edited(string text)
    signal speak
    objectName: "sentence-test"
    implicitHeight: layout.implicitHeight + 32

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 10
        Field {
            Layout.fillWidth: true
            label: "Hear any sentence"
            TextInputField {
                objectName: "speech-sentence"
                text: root.sentence
                onTextEdited: root.edited(text)
            }
        }
        Btn {
            objectName: "speech-speak"
            Layout.alignment: Qt.AlignBottom
            kind: "primary"
            iconName: "volume_up"
            label: "Speak"
            press: () => root.speak()
        }
    }
}
