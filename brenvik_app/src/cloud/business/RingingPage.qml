import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Business

// The full-screen ringing page over the ringer's waiting requests: a card each with its countdown and its
// Accept and Decline, Silence on top and the full list below. Opened by the order ringer; it closes itself
// once nothing waits.
OverlayPage {
    id: root
    property RingingPageState model: null
    readonly property color navy: "#10233A"
    showBack: false

    background: Rectangle {
        color: root.navy
    }

    Connections {
        target: root.model
        function onCloseRequested() {
            root.finish(undefined)
        }
        function onMessage(text) {
            snacks.show(text)
        }
    }

    SnackHost {
        id: snacks
        objectName: "ring-snacks"
        anchors.fill: parent

        ColumnLayout {
            objectName: "ring-page"
            // The dialogs asked from the cards speak the page's wording.
            property string wording: root.model ? root.model.wording : "en"
            width: Math.min(960, parent.width - 40)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.topMargin: 20
            anchors.bottomMargin: 20
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Icon {
                    name: "notifications_active"
                    color: "#F2A93B"
                    size: 34
                }
                Text {
                    objectName: "ring-title"
                    Layout.fillWidth: true
                    text: root.model ? root.model.title : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: "white"
                    font: Theme.titleFont(28)
                    elide: Text.ElideRight
                }
                // White on the navy in every look: the kit's text buttons take the page's ink.
                T.AbstractButton {
                    id: silence
                    objectName: "ring-silence"
                    readonly property string label: root.model ? root.model.silenceLabel : ""
                    enabled: root.model !== null && !root.model.silenced
                    opacity: silence.enabled ? 1 : 0.6
                    padding: 8
                    implicitWidth: silence.implicitContentWidth + silence.leftPadding + silence.rightPadding
                    implicitHeight: silence.implicitContentHeight + silence.topPadding + silence.bottomPadding
                    Accessible.name: silence.label
                    onClicked: root.model.silence()
                    contentItem: Row {
                        spacing: 7
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "headphones_off"
                            color: "white"
                            size: 18
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: silence.label
                            textFormat: Text.PlainText
                            color: "white"
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                    }
                    background: Rectangle {
                        radius: 6
                        color: silence.hovered || silence.pressed ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                    }
                }
            }

            ListView {
                id: list
                objectName: "ring-list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 16
                clip: true
                spacing: 12
                model: root.model ? root.model.requests : null
                delegate: Panel {
                    id: card
                    required property string requestId
                    required property string title
                    required property string items
                    required property string notes
                    required property string money
                    required property string timeLeft
                    required property bool expired
                    required property bool canAnswer
                    objectName: "ring-" + card.requestId
                    width: ListView.view.width

                    ColumnLayout {
                        spacing: 6
                        Text {
                            objectName: "ring-title-" + card.requestId
                            Layout.fillWidth: true
                            text: card.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 18 * Theme.pt
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "ring-time-" + card.requestId
                            Layout.fillWidth: true
                            visible: card.timeLeft !== ""
                            text: card.timeLeft
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "ring-items-" + card.requestId
                            Layout.fillWidth: true
                            visible: card.items !== ""
                            text: card.items
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "ring-notes-" + card.requestId
                            Layout.fillWidth: true
                            visible: card.notes !== ""
                            text: card.notes
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            wrapMode: Text.Wrap
                        }
                        Muted {
                            objectName: "ring-money-" + card.requestId
                            Layout.fillWidth: true
                            text: card.money
                            size: 12.5
                            horizontalAlignment: Text.AlignLeft
                        }
                        Muted {
                            objectName: "ring-late-" + card.requestId
                            Layout.fillWidth: true
                            visible: card.expired
                            text: root.model ? root.model.tooLateText : ""
                            size: 12.5
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            spacing: 12
                            Btn {
                                objectName: "ring-accept-" + card.requestId
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                kind: "amber"
                                iconName: "check"
                                label: root.model ? root.model.acceptLabel : ""
                                enabled: card.canAnswer
                                press: () => root.model.decide(card.requestId, true, card)
                            }
                            Btn {
                                objectName: "ring-decline-" + card.requestId
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                iconName: "close"
                                label: root.model ? root.model.declineLabel : ""
                                enabled: card.canAnswer
                                press: () => root.model.decide(card.requestId, false, card)
                            }
                        }
                    }
                }
            }

            Btn {
                objectName: "ring-open"
                Layout.fillWidth: true
                Layout.topMargin: 16
                iconName: "table_rows"
                big: true
                label: root.model ? root.model.seeAllLabel : ""
                press: () => root.model.openAllRequests(root.contentItem)
            }
        }
    }
}
