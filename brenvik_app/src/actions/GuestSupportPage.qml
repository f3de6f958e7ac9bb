import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Actions

// Help for a person who is not signed in: the common questions and the mail to support, over the window.
OverlayPage {
    id: root
    property string wording: "en"
    pageTitle: texts.title

    GuestSupportTexts {
        id: texts
        wording: root.wording
    }

    Flickable {
        objectName: "guest-support-page"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 64
        // Scrollable even when the column is short.
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        Column {
            id: column
            y: 32
            x: (parent.width - width) / 2
            width: Math.min(parent.width - 48, 720)
            spacing: 12

            Text {
                objectName: "support-heading"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: texts.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font: Theme.titleFont(18)
                Accessible.role: Accessible.Heading
            }
            Repeater {
                model: texts.questions
                Panel {
                    required property var modelData
                    objectName: modelData.key
                    width: column.width
                    Column {
                        spacing: 6
                        Text {
                            objectName: "support-question-title"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.bold: true
                            font.pointSize: 14 * Theme.pt
                        }
                        Muted {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            size: 13.5
                            text: modelData.answer
                        }
                    }
                }
            }
            Panel {
                objectName: "support-email-card"
                width: column.width
                InfoActions {
                    width: parent.width
                    leading: Component {
                        Icon {
                            name: "actions_mail"
                            size: 22
                            color: Theme.colors.ink
                        }
                    }
                    info: Component {
                        Column {
                            spacing: 4
                            Text {
                                objectName: "support-email-title"
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                text: texts.emailTitle
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.bold: true
                                font.pointSize: 14 * Theme.pt
                            }
                            Muted {
                                objectName: "support-email-text"
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                size: 13.5
                                text: texts.emailText
                            }
                        }
                    }
                    actions: Component {
                        Btn {
                            objectName: "support-email"
                            label: texts.emailButton
                            iconName: "actions_send"
                            press: function() { texts.emailUs() }
                        }
                    }
                }
            }
        }
    }
}
