import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The card payments step: until card payments are allowed a muted note first, then the payments view the
// host page supplied, unchanged.
ColumnLayout {
    id: root
    property PartnerOnboardingState screen: null
    property string wording: "en"
    // The host's view (a button into card payments, or nothing).
    property Component paymentsAction: null
    readonly property PaymentsBodyState viewState: body
    objectName: "partner-step-payments"
    spacing: 12

    PaymentsBodyState {
        id: body
        screen: root.screen
    }
    Muted {
        objectName: "partner-payments-note"
        Layout.fillWidth: true
        visible: !body.paymentsAllowed
        text: body.note
        size: 13
        horizontalAlignment: Text.AlignLeft
    }
    Loader {
        objectName: "partner-payments-action"
        active: root.paymentsAction !== null
        visible: active
        sourceComponent: root.paymentsAction
    }
}
