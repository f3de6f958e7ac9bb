import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The website step: the free website is switched on with Next; with the business's app, the websites pages'
// level picker, so the owner chooses what the website does here (a host may give its own `levelPicker`).
ColumnLayout {
    id: root
    property var flowState: null
    property Component levelPicker: null
    readonly property alias bodyState: body
    spacing: 12

    SetupWebsiteState {
        id: body
        flow: root.flowState
    }

    Muted {
        objectName: "setup-website-ready"
        visible: !body.hasApp
        Layout.fillWidth: true
        size: 14
        text: body.readyLine
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    Loader {
        objectName: "setup-website-level"
        Layout.fillWidth: true
        active: body.hasApp
        visible: active
        sourceComponent: root.levelPicker !== null ? root.levelPicker : ownPicker
    }
    Component {
        id: ownPicker
        WebsiteLevelPicker {
            session: body.session
            tenant: body.tenant
            app: body.app
            wording: root.flowState ? root.flowState.wording : "en"
        }
    }
    Text {
        objectName: "setup-website-error"
        visible: body.hasError
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
