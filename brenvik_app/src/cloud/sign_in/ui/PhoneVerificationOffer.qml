import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud
import Brenvik.SignIn

// The offer to confirm the phone by text, laid over the cloud app's pages. It shows only while the offer does,
// and then covers the pages completely: the host hides them (and pauses their animations) while `covering`.
// Its `enabled` is the offer's enabled flag (off in the e-mail sign-up stage). Everything it decides is in
// PhoneVerificationOfferState.
FocusScope {
    id: root
    // The CloudSession of the app.
    property QtObject session: null
    property string locale: "en"
    readonly property bool covering: offer.visible
    readonly property PhoneVerificationOfferState model: offer
    // Reading the locale makes every text follow a change of wording.
    function words(name) { return offer.locale !== "" ? offer.word(name) : "" }

    visible: offer.visible
    focus: offer.visible
    onVisibleChanged: if (visible) root.forceActiveFocus()
    // Escape and the system's back action leave the offer, except while the code is being checked.
    Keys.onEscapePressed: offer.back()
    Keys.onBackPressed: offer.back()

    PhoneVerificationOfferState {
        id: offer
        session: root.session
        enabled: root.enabled
        locale: root.locale
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    // Nothing beneath it takes a press while it lies on top.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Loader {
        anchors.fill: parent
        active: offer.codeSent && offer.verification !== null
        visible: active
        sourceComponent: VerificationScreen {
            model: offer.verification
        }
    }

    Item {
        id: form
        objectName: "phone-offer-form"
        anchors.fill: parent
        visible: !offer.codeSent

        Item {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            Btn {
                objectName: "phone-offer-not-now"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                kind: "ghost"
                label: root.words("notNow")
                press: function() { offer.dismiss() }
            }
        }

        Flickable {
            id: scroller
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: width
            contentHeight: column.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                y: 24
                width: Math.min(420, scroller.width - 48)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0
                Text {
                    objectName: "phone-offer-title"
                    Layout.fillWidth: true
                    text: root.words("verifyTitle")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font: Theme.titleFont(24)
                }
                Muted {
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    text: root.words("offerLine")
                    size: 14
                }
                ContactPhoneField {
                    id: phoneField
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    controller: offer.numberInput
                    enabled: !offer.busy
                    initialCountry: offer.country
                    locale: root.locale
                    onReady: offer.registerNumberReader(phoneField)
                }
                Text {
                    objectName: "phone-offer-error"
                    visible: offer.error !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: offer.error
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
                PrimaryButton {
                    objectName: "contact-send"
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    label: offer.sendLabel
                    busy: offer.busy
                    press: offer.busy ? null : function() { offer.send() }
                }
            }
        }
    }
}
