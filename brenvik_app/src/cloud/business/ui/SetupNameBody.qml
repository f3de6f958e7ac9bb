import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud.Connectors
import Brenvik.BusinessPages

// The name step: country, company (legal) name, brand (trading) name and the AI connector choices. The
// company register's picker, when the flow is given one, shows under the names while it is offered.
ColumnLayout {
    id: root
    property var flowState: null
    // A picker of the company register (query, company; picked(number, name), dismissed()); none: no offer.
    property Component companyPicker: null
    // Opens the connect-AI sheet; none: the button is not shown.
    property var connectAi: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    readonly property string wording: root.flowState ? root.flowState.wording : "en"
    spacing: 12

    SetupNameBodyState {
        id: body
        flow: root.flowState
    }

    Field {
        Layout.fillWidth: true
        label: root.words.country || ""
        Dropdown {
            objectName: "business-country"
            Layout.fillWidth: true
            items: body.countries
            value: root.flowState ? root.flowState.country : ""
            change: code => body.chooseCountry(code)
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.company || ""
        TextInputField {
            objectName: "business-name"
            Layout.fillWidth: true
            placeholderText: root.words.companyHint || ""
            text: root.flowState ? root.flowState.name : ""
            inputMethodHints: Qt.ImhNoPredictiveText
            focus: true
            Component.onCompleted: forceActiveFocus()
            onTextEdited: body.typeName(text)
            onAccepted: if (root.flowState) root.flowState.next()
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.brand || ""
        hint: root.words.brandLine || ""
        TextInputField {
            objectName: "business-brand"
            Layout.fillWidth: true
            text: root.flowState ? root.flowState.brand : ""
            onTextEdited: body.typeBrand(text)
        }
    }
    Text {
        objectName: "setup-body-error"
        visible: body.hasError
        Layout.fillWidth: true
        Layout.topMargin: 10
        text: body.error
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    Loader {
        objectName: "business-company-picker"
        active: body.offerCompanies && root.companyPicker !== null
        visible: active
        Layout.fillWidth: true
        sourceComponent: root.companyPicker
        onLoaded: {
            item.query = Qt.binding(() => root.flowState ? root.flowState.name : "")
            item.company = Qt.binding(() => root.flowState ? root.flowState.company : "")
            item.picked.connect((number, name) => body.pickCompany(number, name))
            item.dismissed.connect(() => body.dismissCompanies())
        }
    }
    ConnectorChoices {
        objectName: "setup-connectors"
        Layout.fillWidth: true
        wording: root.wording
        showInAssistants: root.flowState ? root.flowState.foodConnectorAllowed : true
        teamUse: root.flowState ? root.flowState.businessConnectorAllowed : true
        changeShow: allowed => { if (root.flowState) root.flowState.foodConnectorAllowed = allowed }
        changeTeam: allowed => { if (root.flowState) root.flowState.businessConnectorAllowed = allowed }
    }
    Btn {
        objectName: "setup-connect-ai"
        visible: typeof root.connectAi === "function"
        Layout.alignment: Qt.AlignLeft
        kind: "ghost"
        small: true
        iconName: "smart_toy"
        label: root.words.connectAi || ""
        press: () => root.connectAi()
    }
    Muted {
        Layout.fillWidth: true
        text: root.words.sameSignIn || ""
        size: 12.5
        horizontalAlignment: Text.AlignLeft
    }
}
