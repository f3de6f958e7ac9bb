import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages
import Brenvik.Business

// The ordering step: collection and delivery with their values and, when the business's order alerts could
// be read, whether its devices ring. Only a progress indicator while they are read.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    readonly property string wording: root.flowState ? root.flowState.wording : "en"
    spacing: 0

    SetupOrderingState {
        id: body
        flow: root.flowState
    }

    BusyIndicator {
        objectName: "setup-ordering-loading"
        visible: body.state === "loading"
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    OrderingForm {
        objectName: "setup-ordering-form"
        visible: body.state === "ready"
        Layout.fillWidth: true
        form: body.form
    }
    ColumnLayout {
        objectName: "setup-ordering-alerts"
        visible: body.state === "ready" && body.hasAlerts
        Layout.fillWidth: true
        Layout.topMargin: 18
        spacing: 10
        Text {
            Layout.fillWidth: true
            text: root.words.heading || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.Bold
        }
        OrderAlertsForm {
            Layout.fillWidth: true
            form: body.alertsForm
        }
        Muted {
            objectName: "setup-ordering-alerts-note"
            Layout.fillWidth: true
            text: root.words.alertsNote || ""
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
    Text {
        objectName: "setup-ordering-error"
        visible: body.hasError
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
