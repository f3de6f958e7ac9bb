import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud
import Brenvik.SignIn

// The account page's phone row: verified or not, and a text-message code to verify or change the number.
// Everything it shows is decided by PhoneVerificationPanelState.
ColumnLayout {
    id: root
    // The CloudSession of the account page.
    property QtObject session: null
    property string locale: "en"
    readonly property PhoneVerificationPanelState model: panel
    // Reading the locale makes every text follow a change of wording.
    function words(name) { return panel.locale !== "" ? panel.word(name) : "" }

    spacing: 0
    visible: panel.showLoadFailure || panel.showRow

    PhoneVerificationPanelState {
        id: panel
        session: root.session
        locale: root.locale
        pageContext: root
    }

    ColumnLayout {
        objectName: "phone-load-failure"
        visible: panel.showLoadFailure
        Layout.fillWidth: true
        Layout.margins: 20
        spacing: 6
        Muted {
            Layout.fillWidth: true
            text: root.words("loadFailed")
        }
        Muted {
            Layout.fillWidth: true
            text: panel.error
            color: Theme.colors.redInk
        }
        Btn {
            objectName: "contact-retry"
            kind: "ghost"
            label: root.words("tryAgain")
            press: panel.busy ? null : function() { panel.retry() }
        }
    }

    Item {
        objectName: "phone-verification"
        visible: panel.showRow
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 28 + 1

        RowLayout {
            id: row
            x: 20
            y: 14
            width: parent.width - 40
            spacing: 14
            LogoBox {
                objectName: "phone-verification-badge"
                Layout.alignment: Qt.AlignTop
                icon: panel.verified ? "check_circle" : "smartphone"
                highlighted: false
                Accessible.role: Accessible.Graphic
                Accessible.name: panel.verified ? root.words("phoneVerified") : ""
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "phone-verification-title"
                    Layout.fillWidth: true
                    text: panel.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Muted {
                    objectName: "phone-verification-line"
                    Layout.fillWidth: true
                    text: panel.line
                    size: 12.5
                }
                Item {
                    visible: panel.available
                    implicitHeight: 10
                }
                ContactPhoneField {
                    id: phoneField
                    visible: panel.available
                    Layout.fillWidth: true
                    controller: panel.numberInput
                    enabled: !panel.busy
                    initialCountry: panel.country
                    locale: root.locale
                    onReady: panel.registerNumberReader(phoneField)
                }
                Btn {
                    objectName: "contact-send"
                    visible: panel.available
                    kind: "ghost"
                    label: panel.sendLabel
                    press: panel.busy ? null : function() { panel.send() }
                }
                Text {
                    objectName: "contact-error"
                    visible: panel.error !== ""
                    Layout.fillWidth: true
                    text: panel.error
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.lineColor
        }
    }
}
