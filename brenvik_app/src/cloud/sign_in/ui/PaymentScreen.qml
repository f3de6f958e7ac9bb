import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.SignIn

// The payment stage's screen: the restoring, pay or inactive view of the workspace's billing, the check
// button, the owner's payment links and the way out. Everything it decides is in PaymentScreenState.
BrandedScreen {
    id: root
    // The CloudSession, handed down by the root.
    property QtObject session: null
    // The root's state: its wording ("locale") and the snack bar the failures go to ("messageArea").
    property QtObject appState: null
    readonly property alias screenState: payment
    objectName: "payment-screen"
    maxWidth: 460
    wording: payment.locale

    PaymentScreenState {
        id: payment
        session: root.session
        locale: root.appState && root.appState.locale ? root.appState.locale : "en"
        onFailed: text => {
            const area = root.appState ? root.appState.messageArea : null
            if (area && typeof area.show === "function")
                area.show(text)
        }
    }

    Text {
        // The heading's key names the view it heads.
        objectName: payment.view === "inactive" ? "plan-inactive" : "late-title"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: payment.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(28)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Muted {
        objectName: "payment-text"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        size: 14
        text: payment.text
    }

    Column {
        objectName: "payment-links"
        visible: payment.canPay
        width: parent ? parent.width : 0
        spacing: 10
        Btn {
            objectName: "pay"
            width: parent.width
            big: true
            kind: "amber"
            iconName: "open_in_new"
            label: payment.words.payNow
            press: payment.checking || payment.opening ? null : function() { payment.payNow() }
        }
        Btn {
            objectName: "update-payment"
            width: parent.width
            big: true
            iconName: "payment_card"
            label: payment.words.updatePayment
            press: payment.checking || payment.opening ? null : function() { payment.updatePayment() }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 12
        Btn {
            objectName: "paid"
            width: parent.width
            big: true
            kind: "primary"
            label: payment.checkLabel
            press: payment.checking ? null : function() { payment.check() }
        }
        Text {
            objectName: "payment-message"
            visible: payment.checkLine !== ""
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: payment.checkLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.amberInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
    }

    Flow {
        objectName: "payment-footer"
        width: parent ? parent.width : 0
        // 14 below the rest: the column's own 16 less 2.
        topPadding: -2
        spacing: 4
        Btn {
            objectName: "other-workspace"
            visible: payment.otherWorkspaces
            kind: "ghost"
            small: true
            label: payment.words.otherWorkspace
            press: function() { payment.chooseOtherWorkspace() }
        }
        OrderFoodLink {

            wording: payment.locale
        }
        Btn {
            objectName: "payment-sign-out"
            kind: "ghost"
            small: true
            label: payment.words.signOut
            press: function() { payment.signOut() }
        }
    }
}
