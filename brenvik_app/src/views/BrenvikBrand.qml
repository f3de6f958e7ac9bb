import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// The logo with the product's wordmark, in a row as narrow as its content. The business edition (found on an
// ancestor) shows its own logo on white and adds the business word. A width below the natural one shrinks
// the wordmark, never the logo.
Item {
    id: root
    property real size: 19
    property bool onLight: false
    property string wording: "en"
    // Read again when the brand moves under another parent (a loader places it after creating it).
    readonly property var edition: {
        root.parent
        return root.Edition.edition
    }
    readonly property bool business: root.edition !== null && root.edition !== undefined
    readonly property var mark: BrandMarks.wordmark(root.wording, root.business)
    readonly property real logoSide: BrandMarks.logoSide(root.size)
    readonly property real gap: BrandMarks.gap(root.size)
    readonly property real wordScale: BrandMarks.shrink(words.implicitWidth, root.width - root.logoSide - root.gap)
    readonly property color ink: root.onLight ? Theme.colors.ink : "white"
    objectName: "brenvik-brand"
    implicitWidth: root.logoSide + root.gap + words.implicitWidth
    implicitHeight: Math.max(root.logoSide, words.implicitHeight)

    // One part of the wordmark: the base style in a colour and a weight.
    component Part: Text {
        visible: text !== ""
        textFormat: Text.PlainText
        font.family: root.mark.family
        font.pointSize: root.size * Theme.pt
        font.weight: Font.Bold
        font.letterSpacing: -0.4
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.gap

        Item {
            objectName: "brand-logo-box"
            anchors.verticalCenter: parent.verticalCenter
            width: root.logoSide
            height: root.logoSide

            BrandLogo {
                id: logo
                objectName: "brand-logo"
                anchors.fill: parent
                source: BrandMarks.logoPath(root.business)
                radius: BrandMarks.logoRadius(root.size)
                backdrop: root.business ? "white" : "transparent"
            }
            Icon {
                objectName: "brand-placeholder"
                visible: !logo.ready
                anchors.centerIn: parent
                name: "storefront"
                size: root.size
                color: BrandMarks.placeholderInk
            }
        }

        Item {
            objectName: "brand-wordmark"
            anchors.verticalCenter: parent.verticalCenter
            width: words.implicitWidth * root.wordScale
            height: words.implicitHeight
            visible: root.wordScale > 0

            Row {
                id: words
                // Scales down as one line from its left edge, as a fitted box does.
                scale: root.wordScale
                transformOrigin: Item.Left
                anchors.verticalCenter: parent.verticalCenter
                // Persian reads from the right whatever the host's direction: the business word follows the name.
                LayoutMirroring.enabled: false
                layoutDirection: root.mark.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight

                Part {
                    objectName: "brand-word-head"
                    text: root.mark.head
                    color: root.ink
                }
                Part {
                    objectName: "brand-word-tail"
                    text: root.mark.tail
                    color: Theme.amber
                }
                Part {
                    objectName: "brand-word-business"
                    text: root.mark.business
                    color: root.ink
                    font.weight: Font.Medium
                }
            }
        }
    }
}
