import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// Taking an offered business: what comes with it, the terms box and, for a hand-over, the staff's help. A
// press outside or Escape closes it like "Not now"; "Take it" works only while the terms are ticked.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property TransferAcceptDialogState state: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(440 + 48, (parent ? parent.width : 440) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 48)
    padding: 24
    topPadding: 12
    title: root.state ? root.state.title : ""
    onClosed: if (root.reply) root.reply.give(root.state ? root.state.taken : false)

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }
    contentItem: ScrollView {
        id: scroll
        objectName: "offer-accept-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: body.implicitHeight
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: scroll.availableWidth
            spacing: 10
            Text {
                objectName: "offer-accept-text"
                Layout.fillWidth: true
                text: root.state ? root.state.text : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                CheckBox {
                    id: terms
                    objectName: "offer-terms"
                    checked: root.state ? root.state.termsAccepted : false
                    Accessible.name: root.state ? root.state.termsLabel : ""
                    onToggled: {
                        const wanted = terms.checked
                        terms.checked = Qt.binding(() => root.state ? root.state.termsAccepted : false)
                        root.state.termsAccepted = wanted
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: root.state ? root.state.termsLabel : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
            }
            Text {
                objectName: "offer-read-terms"
                text: root.state ? root.state.readTermsLabel : ""
                textFormat: Text.PlainText
                color: Theme.colors.blueInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                font.underline: true
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.state.readTerms()
                }
            }
            Muted {
                objectName: "offer-terms-hint"
                Layout.fillWidth: true
                visible: root.state ? !root.state.termsAccepted : false
                size: 12.5
                text: root.state ? root.state.termsHint : ""
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.state ? root.state.handover : false
                spacing: 8
                CheckBox {
                    id: help
                    objectName: "offer-keep-help"
                    checked: root.state ? root.state.keepHelp : false
                    Accessible.name: root.state ? root.state.keepHelpLabel : ""
                    onToggled: {
                        const wanted = help.checked
                        help.checked = Qt.binding(() => root.state ? root.state.keepHelp : false)
                        root.state.keepHelp = wanted
                    }
                }
                Text {
                    objectName: "offer-keep-help-label"
                    Layout.fillWidth: true
                    text: root.state ? root.state.keepHelpLabel : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "offer-accept-not-now"
                label: root.state ? root.state.notNowLabel : ""
                kind: "ghost"
                press: () => root.close()
            }
            Btn {
                objectName: "offer-accept-go"
                label: root.state ? root.state.takeLabel : ""
                kind: "primary"
                enabled: root.state ? root.state.termsAccepted : false
                press: () => root.state.take()
            }
        }
    }
}
