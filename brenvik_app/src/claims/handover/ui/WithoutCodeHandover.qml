import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The card that hands the order over without the customer's code: why it matters, the acceptance box, an
// optional photo and the delivery. Its model decides what is enabled.
Rectangle {
    id: root
    objectName: "without-code"
    // The WithoutCodeHandover model.
    property QtObject card: null
    property string family: Theme.plex
    readonly property var words: root.card ? root.card.words : ({})
    function t(english) { return root.words[english] || english }

    implicitHeight: column.implicitHeight + 24
    color: Theme.colors.surface
    radius: 12
    border.width: 1
    border.color: Theme.colors.lineColor

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: root.t("Delivered — no code")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.family
            font.pointSize: 15 * Theme.pt
            font.weight: Font.ExtraBold
        }
        Text {
            Layout.fillWidth: true
            text: root.t("You can still hand it over, on the business’s responsibility: Brenvik’s delivery-dispute cover won’t apply to this order.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 13.5 * Theme.pt
            lineHeight: 1.2
        }
        CheckBox {
            id: accept
            objectName: "without-code-accept"
            Layout.fillWidth: true
            checked: root.card ? root.card.accepted : false
            text: root.t("I deliver without the customer’s code and accept responsibility for this hand-over.")
            onToggled: if (root.card) root.card.accepted = accept.checked
            contentItem: Text {
                leftPadding: !accept.mirrored ? accept.indicator.width + accept.spacing : 0
                rightPadding: accept.mirrored ? accept.indicator.width + accept.spacing : 0
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                text: accept.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: root.family
                font.pointSize: 13.5 * Theme.pt
            }
        }
        Btn {
            objectName: "without-code-photo"
            Layout.alignment: Qt.AlignLeft
            kind: "ghost"
            iconName: "photo_camera"
            label: root.card ? root.card.photoLabel : ""
            press: root.card && root.card.canAddPhoto ? () => root.card.addPhoto() : null
        }
        Btn {
            objectName: "without-code-deliver"
            Layout.fillWidth: true
            kind: "primary"
            label: root.t("Delivered without code")
            press: root.card && root.card.canDeliver ? () => root.card.deliver() : null
        }
    }
}
