import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Actions

// The help column over the window: the page head (business form), the parts a page puts in, the common
// questions and the mail to support. As it is, it is the help of a person who is not signed in.
OverlayPage {
    id: root
    property string wording: "en"
    property bool signedIn: false
    property bool customerWording: true
    // Run when the list is pulled down; null: nothing.
    property var refresh: null
    // Placed after the page head, in order.
    property alias parts: partsColumn.data
    // The page head of the business form, given the title as `title`; null: a plain title line.
    property Component pageHead: null
    pageTitle: texts.barTitle

    GuestSupportTexts {
        id: texts
        wording: root.wording
        signedIn: root.signedIn
        customerWording: root.customerWording
    }

    Component {
        id: plainHead
        Text {
            property string title: ""
            text: title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(24)
        }
    }

    Flickable {
        objectName: "guest-support-page"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 64
        // Scrollable even when the column is short.
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (typeof root.refresh === "function" && contentY < -64) root.refresh()

        Column {
            id: column
            y: 32
            x: (parent.width - width) / 2
            width: Math.min(parent.width - 48, 720)
            spacing: 12

            Loader {
                objectName: "support-page-head"
                active: texts.pageHead !== ""
                visible: active
                width: column.width
                sourceComponent: root.pageHead ? root.pageHead : plainHead
                // The Loader's width sizes the head: a width binding of its own besides that one is
                // one Qt then never frees.
                onLoaded: {
                    item.title = Qt.binding(() => texts.pageHead)
                    if ("wording" in item)
                        item.wording = Qt.binding(() => root.wording)
                }
            }
            Column {
                id: partsColumn
                objectName: "support-parts"
                width: column.width
                spacing: 12
                visible: children.length > 0
            }
            Text {
                objectName: "support-heading"
                width: parent.width
                topPadding: root.signedIn ? 12 : 0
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
