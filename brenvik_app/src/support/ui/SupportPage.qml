import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Actions
import Brenvik.Frame
import Brenvik.Skeleton
import Brenvik.Support

// Help and support of a signed-in person: the help column with the chat card, the person's conversations
// (skeleton, error, empty line or one card of tickets) and Older conversations. Everything shown is the
// page model's.
GuestSupportPage {
    id: page
    // The SupportPage model.
    property QtObject model: null
    readonly property var words: page.model ? page.model.words : ({})
    signedIn: true
    customerWording: page.model ? page.model.customerWording : false
    refresh: () => { if (page.model) page.model.refresh() }
    pageHead: Component {
        FramePageHead {}
    }

    Binding { target: page.model; property: "wording"; value: page.wording; when: page.model !== null }

    component Bold: Text {
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.bold: true
        font.pointSize: 14 * Theme.pt
    }

    parts: [
        Panel {
            id: chatCard
            objectName: "support-chat"
            // Conversations opened from here take the page's wording.
            property string wording: page.wording
            width: parent ? parent.width : 0
            Column {
                spacing: 8
                Bold {
                    objectName: "support-chat-title"
                    text: page.words.chatTitle || ""
                }
                Muted {
                    objectName: "support-chat-text"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    size: 13.5
                    text: page.words.chatText || ""
                }
                Item { width: 1; height: 4 }
                Btn {
                    objectName: "support-new"
                    kind: "primary"
                    iconName: "add_comment"
                    label: page.words.start || ""
                    press: () => page.model.startConversation(chatCard)
                }
            }
        },
        Text {
            objectName: "support-conversations-heading"
            width: parent ? parent.width : 0
            topPadding: 8
            horizontalAlignment: Text.AlignLeft
            text: page.words.conversations || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(18)
            Accessible.role: Accessible.Heading
        },
        Skeleton {
            objectName: "support-loading"
            visible: page.model ? page.model.showSkeleton : false
            width: parent ? parent.width : 0
            height: visible ? 160 : 0
            layout: Skeleton.List
            label: page.words.loading || ""
        },
        Text {
            objectName: "support-error"
            visible: text !== ""
            width: parent ? parent.width : 0
            horizontalAlignment: Text.AlignLeft
            text: page.model ? page.model.error : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.red
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        },
        Muted {
            objectName: "support-none"
            visible: page.model ? page.model.showEmpty : false
            width: parent ? parent.width : 0
            horizontalAlignment: Text.AlignLeft
            size: 13.5
            text: page.words.none || ""
        },
        Panel {
            id: ticketsCard
            objectName: "support-tickets"
            property string wording: page.wording
            visible: tickets.count > 0
            width: parent ? parent.width : 0
            vInset: 6
            hInset: 0
            Column {
                Repeater {
                    id: tickets
                    model: page.model
                    delegate: Item {
                        id: row
                        required property int index
                        required property string title
                        required property string subtitle
                        objectName: "support-ticket-" + row.index
                        width: ticketsCard.width
                        height: lines.implicitHeight + 24
                        Rectangle {
                            visible: row.index > 0
                            width: parent.width
                            height: 1
                            color: Theme.colors.lineColor
                        }
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 20
                            anchors.rightMargin: 14
                            spacing: 10
                            Column {
                                id: lines
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "support-ticket-title"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    text: row.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.colors.ink
                                    font.family: Theme.plex
                                    font.pointSize: 14 * Theme.pt
                                }
                                Muted {
                                    objectName: "support-ticket-subtitle"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    size: 12.5
                                    text: row.subtitle
                                }
                            }
                            Icon {
                                name: "support_chevron"
                                size: 20
                                color: Theme.colors.inkMuted
                                // The chevron points to the reading direction's end.
                                transform: Scale {
                                    origin.x: 10
                                    xScale: row.LayoutMirroring.enabled ? -1 : 1
                                }
                            }
                        }
                        TapHandler {
                            onTapped: page.model.openTicket(row.index, ticketsCard)
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: row.title
                    }
                }
            }
        },
        Btn {
            objectName: "support-older"
            visible: page.model ? page.model.hasMore : false
            kind: "ghost"
            label: page.words.older || ""
            press: () => page.model.loadOlder()
        }
    ]
}
