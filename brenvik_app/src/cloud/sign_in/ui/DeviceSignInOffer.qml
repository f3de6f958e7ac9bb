import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.SignIn

// The offer to turn device sign-in on, as a strip above its child (the rest of the app), which fills the
// space below. While the offer is hidden the view is exactly its child. A host that lays the strip out
// itself gives it no child and its implicit height, the strip's while it shows. Everything it decides is in
// DeviceSignInOfferState.
Item {
    id: root
    // The CloudSession of the app: its token keeper and its loaded account.
    property QtObject session: null
    property string locale: "en"
    default property alias child: childArea.data
    readonly property DeviceSignInOfferState model: offer
    // Reading the locale makes every text follow a change of wording.
    function words(name) { return offer.locale !== "" ? offer.word(name) : "" }
    readonly property bool shown: offer.visible
    implicitHeight: offer.visible ? strip.implicitHeight : 0

    DeviceSignInOfferState {
        id: offer
        session: root.session
        locale: root.locale
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: strip
            objectName: "device-signin-offer"
            visible: offer.visible
            Layout.fillWidth: true
            implicitHeight: content.implicitHeight + 28
            color: Theme.colors.surface

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.lineColor
            }

            ColumnLayout {
                id: content
                y: 14
                width: Math.min(720, strip.width - 32)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0

                Text {
                    objectName: "device-signin-title"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: root.words("title")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                Text {
                    objectName: "device-signin-line"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    horizontalAlignment: Text.AlignLeft
                    text: offer.line
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: offer.error !== "" ? Theme.colors.redInk : Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    spacing: 12

                    PrimaryButton {
                        objectName: "device-signin-enable"
                        width: 160
                        label: offer.busy ? "" : root.words("turnOn")
                        busy: offer.busy
                        ringSize: 18
                        press: offer.busy ? null : function() { offer.enable() }
                    }
                    Btn {
                        objectName: "device-signin-skip"
                        // Level with the filled button.
                        height: 46
                        kind: "ghost"
                        label: root.words("notNow")
                        press: offer.busy ? null : function() { offer.skip() }
                    }
                }
            }
        }

        Item {
            id: childArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The child takes the whole place below the strip.
            onChildrenChanged: {
                for (let i = 0; i < childArea.children.length; ++i)
                    childArea.children[i].anchors.fill = childArea
            }
        }
    }
}
