import QtQuick
import QtQuick.Layouts
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Lines

// Who takes this line's calls, applied at once; shows the engine's answer below.
ColumnLayout {
    id: root
    property var model: null
    property var line: ({})
    readonly property string appName: UiExtras.appName()
    spacing: 4

    LineAnswerState {
        id: control
        model: root.model
        line: root.line
    }
    Binding {
        target: control.picker
        property: "appName"
        value: root.appName
    }
    AnswerModePicker {
        objectName: "answer-" + (root.line.id === undefined ? "" : root.line.id)
        Layout.fillWidth: true
        picker: control.picker
    }
    Muted {
        objectName: "answer-reply"
        visible: control.reply !== ""
        Layout.fillWidth: true
        size: 12
        textFormat: Text.PlainText
        text: control.reply
    }
}
