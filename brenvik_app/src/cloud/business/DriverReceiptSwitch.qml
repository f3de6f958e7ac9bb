import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The business settings' switch that keeps drivers' receipt scans as orders; it shows the service's
// answer, and after a failure the error with "Try again".
ColumnLayout {
    id: root
    property var session: null
    property string tenant: ""
    property string wording: "en"
    readonly property alias viewState: setting
    spacing: 6

    DriverReceiptSetting {
        id: setting
        wording: root.wording
        session: root.session
        tenant: root.tenant
    }

    SwitchRow {
        objectName: "save-driver-receipts"
        Layout.fillWidth: true
        label: setting.words.title
        value: setting.enabled
        enabled: !setting.busy
        change: function(value) { setting.flip(value) }
    }
    Text {
        Layout.fillWidth: true
        text: setting.words.line
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.colors.inkMuted
    }
    Text {
        objectName: "driver-receipts-error"
        visible: setting.error !== ""
        Layout.fillWidth: true
        text: setting.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
    }
    Btn {
        objectName: "driver-receipts-retry"
        visible: setting.error !== ""
        label: setting.words.retry
        enabled: !setting.busy
        press: function() { setting.retry() }
    }
}
