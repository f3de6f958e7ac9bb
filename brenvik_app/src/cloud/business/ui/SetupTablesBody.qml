import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The tables step: how many tables, chairs per table (blank for four), and what happens to them. While the
// current set-up is read only a progress indicator shows.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    spacing: 0

    SetupTablesState {
        id: body
        flow: root.flowState
    }

    BusyIndicator {
        objectName: "setup-tables-loading"
        visible: body.loading
        running: body.loading
        Layout.alignment: Qt.AlignHCenter
    }
    Field {
        visible: !body.loading
        Layout.fillWidth: true
        label: root.words.count || ""
        TextInputField {
            objectName: "setup-table-count"
            Layout.fillWidth: true
            text: body.count
            inputMethodHints: Qt.ImhDigitsOnly
            focus: true
            onTextEdited: body.count = text
            onAccepted: if (root.flowState) root.flowState.next()
        }
    }
    Item { visible: !body.loading; implicitHeight: 16 }
    Field {
        visible: !body.loading
        Layout.fillWidth: true
        label: root.words.chairs || ""
        TextInputField {
            objectName: "setup-table-chairs"
            Layout.fillWidth: true
            text: body.chairs
            placeholderText: root.words.chairsHint || ""
            inputMethodHints: Qt.ImhDigitsOnly
            onTextEdited: body.chairs = text
            onAccepted: if (root.flowState) root.flowState.next()
        }
    }
    Item { visible: !body.loading; implicitHeight: 12 }
    Muted {
        objectName: "setup-tables-about"
        visible: !body.loading
        Layout.fillWidth: true
        text: root.words.about || ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        objectName: "setup-tables-error"
        visible: !body.loading && (body.failed || body.hasError)
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: body.failed ? (root.words.loadFailed || "") : body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
