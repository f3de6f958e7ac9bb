import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The hours step: the hours editor over the business's hours (or those of its kind); then the message line.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    spacing: 10

    SetupHoursState {
        id: body
        flow: root.flowState
    }

    BusyIndicator {
        objectName: "setup-hours-loading"
        visible: body.state === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    DetailsHoursEditor {
        objectName: "setup-hours-editor"
        visible: body.state === "ready"
        Layout.fillWidth: true
        editor: body.editor
    }
    Text {
        objectName: "setup-hours-error"
        visible: body.hasError
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
