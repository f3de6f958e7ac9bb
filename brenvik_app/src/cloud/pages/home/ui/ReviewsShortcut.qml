import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home

// A small card that opens the business's reviews; it takes no room where the person may not see them.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property ReviewsShortcutState model: ReviewsShortcutState {
        id: shortcut
        session: root.session
        wording: root.wording
    }
    readonly property var words: shortcut.words
    visible: shortcut.shown
    implicitHeight: shortcut.shown ? card.implicitHeight : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Panel {
        id: card
        objectName: "reviews-shortcut"
        width: root.width
        visible: shortcut.shown
        RowLayout {
            spacing: 14
            LogoBox {
                icon: "star"
                highlighted: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "reviews-shortcut-title"
                    Layout.fillWidth: true
                    text: root.words.reviewsTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.bold: true
                }
                Muted {
                    objectName: "reviews-shortcut-text"
                    Layout.fillWidth: true
                    text: root.words.reviewsText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            Btn {
                objectName: "open-reviews"
                iconName: "star"
                label: root.words.reviewsOpen
                press: () => shortcut.open(root)
            }
        }
    }
}
