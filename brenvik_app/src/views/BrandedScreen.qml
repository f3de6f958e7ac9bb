import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// The screen of sign-in, onboarding and agreements: wider than 900 it puts the brand on a side panel beside
// the content, narrower it shows a brand badge above the content. The content column scrolls, centred and at
// most maxWidth wide.
Rectangle {
    id: root
    property real maxWidth: 520
    property string wording: "en"
    // The side panel's view below the brand; the tagline when none is given.
    property Component aside: null
    default property alias content: column.data
    readonly property bool wide: BrandMarks.wide(root.width)
    readonly property real margin: BrandMarks.margin(root.width)
    objectName: "branded-screen"
    color: Theme.colors.pageBg

    Rectangle {
        id: panel
        objectName: "brand-side-panel"
        visible: root.wide
        width: root.wide ? BrandMarks.panelWidth : 0
        height: parent.height
        anchors.left: parent.left
        color: Theme.accent.accentBase

        Column {
            anchors.fill: parent
            anchors.margins: root.margin
            spacing: BrandMarks.panelGap

            BrenvikBrand {
                id: panelBrand
                size: 22
                wording: root.wording
            }
            Loader {
                objectName: "brand-aside"
                width: parent.width
                height: parent.height - panelBrand.height - parent.spacing
                sourceComponent: root.aside ? root.aside : tagline
            }
        }
    }

    Component {
        id: tagline
        Text {
            objectName: "brand-tagline"
            text: BrandMarks.tagline(root.wording)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.accent.accentText
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.45
        }
    }

    Flickable {
        id: scroller
        objectName: "branded-content"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: panel.right
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: holder.height + 2 * root.margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: holder
            objectName: "branded-column"
            y: root.margin
            width: BrandMarks.columnWidth(scroller.width - 2 * root.margin, root.maxWidth)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24

            Rectangle {
                objectName: "brand-badge"
                visible: !root.wide
                anchors.left: parent.left
                width: badgeBrand.width + 24
                height: badgeBrand.height + 16
                radius: BrandMarks.badgeRadius
                color: Theme.accent.accentBase

                BrenvikBrand {
                    id: badgeBrand
                    anchors.centerIn: parent
                    size: 19
                    wording: root.wording
                }
            }
            Column {
                id: column
                width: parent.width
                spacing: 16
            }
        }
    }
}
