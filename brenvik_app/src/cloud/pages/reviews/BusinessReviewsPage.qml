import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Reviews

// The business's reviews: the header with Refresh, the Google notice, the load error, a placeholder until
// the first list, the empty state, the Brenvik rating and one card per review. The list scrolls even when
// short and pulling it down loads again. Everything it shows comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property BusinessReviewsPageState model: BusinessReviewsPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property var view: page.view
    readonly property var words: page.words
    // As tall as the list where nothing sets a height; a page host sets one and the list scrolls inside it.
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Flickable {
        id: scroller
        objectName: "reviews-list"
        anchors.fill: parent
        contentWidth: width
        // One pixel more than the view, so a short list still moves and can be pulled.
        contentHeight: Math.max(column.implicitHeight + 32, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (scroller.contentY < -64) page.reload()

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text {
                    objectName: "reviews-title"
                    Layout.fillWidth: true
                    text: root.words.title || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(22)
                }
                Btn {
                    objectName: "reviews-refresh"
                    kind: "ghost"
                    small: true
                    iconName: "refresh"
                    label: root.words.refresh || ""
                    press: () => page.reload()
                }
            }
            Line {
                objectName: "reviews-google-notice"
                visible: text !== ""
                text: root.view.googleNotice || ""
                color: Theme.colors.amberInk
            }
            Line {
                objectName: "reviews-error"
                visible: text !== ""
                text: root.view.error || ""
                color: Theme.colors.redInk
            }
            Skeleton {
                objectName: "reviews-loading"
                visible: root.view.skeleton === true
                Layout.fillWidth: true
                Layout.preferredHeight: 320
                layout: Skeleton.List
            }
            EmptyState {
                objectName: "reviews-empty"
                visible: root.view.empty === true
                Layout.fillWidth: true
                icon: "star"
                title: root.words.emptyTitle || ""
                text: root.words.emptyText || ""
            }
            ColumnLayout {
                objectName: "reviews-summary"
                visible: root.view.summary === true
                Layout.fillWidth: true
                spacing: 4
                Muted {
                    text: root.words.ratingLabel || ""
                    size: 12.5
                }
                RowLayout {
                    spacing: 8
                    Icon {
                        name: "reviews_star_filled"
                        size: 26
                        color: Theme.colors.amberInk
                    }
                    Text {
                        objectName: "reviews-average"
                        text: root.view.average || ""
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font: Theme.titleFont(20)
                    }
                }
                Muted {
                    objectName: "reviews-count"
                    text: root.view.count || ""
                    size: 12.5
                }
            }
            Repeater {
                model: root.view.cards || []
                ReviewCard {
                    Layout.fillWidth: true
                    page: root.model
                    host: root
                    session: root.session
                    wording: root.wording
                }
            }
        }
    }
}
