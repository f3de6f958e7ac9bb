import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Safety
import Brenvik.Reviews

// One review: who wrote it and where it comes from, a low-rating warning, the stars with the place and
// date, the text, the rated dishes, the photo, the reported or hidden note, the business's reply and the
// actions. `card` is one entry of the page state's view.
Panel {
    id: root
    required property var modelData
    readonly property var card: root.modelData
    property BusinessReviewsPageState page: null
    property QtObject session: null
    // Where dialogs and snack bars of the card's actions open: the page, which outlives the cards (they are
    // made again whenever the list changes).
    property Item host: null
    property string wording: "en"
    objectName: "biz-review-" + root.card.id

    ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "review-author-" + root.card.id
                Layout.fillWidth: true
                text: root.card.author
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.Bold
            }
            Row {
                objectName: "review-source-" + root.card.id
                spacing: 4
                Rectangle {
                    visible: root.card.google === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: 9
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.colors.lineColor
                    Text {
                        anchors.centerIn: parent
                        text: "G"
                        color: Theme.colors.blueInk
                        font.family: Theme.plex
                        font.pointSize: 11 * Theme.pt
                        font.weight: Font.Bold
                    }
                }
                Muted {
                    objectName: "review-source-word-" + root.card.id
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.card.source
                    size: 12.5
                }
            }
            ContentActions {
                visible: root.card.menu === true
                session: root.session
                kind: "review"
                contentId: root.card.id
                wording: root.wording
                done: () => root.page.reload()
            }
        }
        Text {
            objectName: "review-low-" + root.card.id
            visible: root.card.low !== ""
            Layout.fillWidth: true
            text: root.card.low
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Row {
                objectName: "review-stars-" + root.card.id
                readonly property int filled: root.card.stars
                spacing: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: root.card.stars + "/5"
                Repeater {
                    model: 5
                    Icon {
                        required property int index
                        name: index < root.card.stars ? "reviews_star_filled" : "star"
                        size: 18
                        color: Theme.colors.amberInk
                    }
                }
            }
            Muted {
                objectName: "review-meta-" + root.card.id
                visible: root.card.meta !== ""
                Layout.fillWidth: true
                text: root.card.meta
                size: 12.5
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        Text {
            objectName: "review-text-" + root.card.id
            visible: root.card.text !== ""
            Layout.fillWidth: true
            text: root.card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 400
            horizontalAlignment: Text.AlignLeft
            lineHeight: 1.35
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Muted {
            objectName: "review-dishes-" + root.card.id
            visible: root.card.dishes !== ""
            Layout.fillWidth: true
            text: root.card.dishes
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            visible: root.card.photo !== "" && photo.status === Image.Ready
            Layout.fillWidth: true
            Layout.preferredHeight: 110
            radius: 8
            clip: true
            color: "transparent"
            Image {
                id: photo
                objectName: "review-photo-" + root.card.id
                anchors.fill: parent
                source: root.card.photo
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
        Pill {
            objectName: "review-reported-" + root.card.id
            visible: root.card.reported === true
            label: root.page ? root.page.words.reported || "" : ""
            tone: "amber"
        }
        Rectangle {
            objectName: "review-hidden-" + root.card.id
            readonly property string text: root.card.hiddenText
            visible: root.card.hiddenText !== ""
            Layout.fillWidth: true
            implicitHeight: hiddenNote.implicitHeight + 20
            radius: 8
            color: Theme.alpha(Theme.colors.amberInk, 0.14)
            Text {
                id: hiddenNote
                x: 10
                y: 10
                width: parent.width - 20
                text: root.card.hiddenText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
        }
        Rectangle {
            objectName: "review-reply-" + root.card.id
            readonly property string text: root.card.reply
            visible: root.card.replied === true
            Layout.fillWidth: true
            implicitHeight: replyColumn.implicitHeight + 20
            radius: 8
            color: Theme.colors.pageBg
            ColumnLayout {
                id: replyColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 4
                RowLayout {
                    spacing: 8
                    Text {
                        text: root.page ? root.page.words.yourReply || "" : ""
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        font.weight: Font.Bold
                    }
                    Pill {
                        objectName: "review-status-" + root.card.id
                        visible: root.card.pillShown === true
                        label: root.card.pill.text
                        tone: root.card.pill.tone
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: root.card.reply
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
            }
        }
        Flow {
            visible: root.card.replyShown || root.card.draftShown || root.card.deleteShown
            Layout.fillWidth: true
            spacing: 8
            Btn {
                objectName: "reply-" + root.card.id
                visible: root.card.replyShown === true
                kind: "primary"
                small: true
                iconName: "reviews_reply"
                label: root.card.replyLabel
                press: () => root.page.reply(root.card.id, root.host)
            }
            Btn {
                objectName: "draft-" + root.card.id
                visible: root.card.draftShown === true
                enabled: root.card.drafting !== true
                kind: "ghost"
                small: true
                iconName: root.card.drafting === true ? "" : "sparkle"
                label: root.card.draftLabel
                press: () => root.page.suggest(root.card.id, root.host)
                Spinner {
                    visible: root.card.drafting === true
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    size: 12
                    color: Theme.colors.inkMuted
                }
            }
            Btn {
                objectName: "delete-reply-" + root.card.id
                visible: root.card.deleteShown === true
                kind: "ghost"
                small: true
                iconName: "delete"
                label: root.page ? root.page.words.deleteReply || "" : ""
                press: () => root.page.deleteReply(root.card.id, root.host)
            }
        }
    }
}
