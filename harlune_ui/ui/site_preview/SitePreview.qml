import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview

// The live website as a phone in its frame or as a computer screen scaled to the width; where there is no
// web view, an offer to open it in the browser. One web view serves both frames, so switching keeps the page.
Item {
    id: root
    property string url: ""
    property bool phone: false
    // Opens the address in the system browser.
    property var open: null
    readonly property SiteView view: siteView

    implicitWidth: 480
    implicitHeight: 640

    SitePreviewLayout {
        id: fit
        availableWidth: root.width
        availableHeight: root.height
    }

    SiteView {
        id: siteView
        url: root.url
        parent: root.phone ? phoneScreen : desktopScreen
        anchors.fill: parent
    }

    ColumnLayout {
        objectName: "site-preview-fallback"
        visible: !siteView.available
        anchors.centerIn: parent
        width: Math.min(360, root.width - 32)
        spacing: 10
        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "web"
            size: 40
            color: Theme.colors.inkMuted
        }
        Text {
            objectName: "site-preview-fallback-title"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Open the preview in your browser"
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Muted {
            objectName: "site-preview-fallback-text"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "It updates by itself after every change you ask for here. Only you can see it."
            wrapMode: Text.Wrap
        }
        Btn {
            objectName: "site-preview-open"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            kind: "primary"
            iconName: "open_in_new"
            label: "Open the preview"
            press: () => {
                if (typeof root.open === "function")
                    root.open();
            }
        }
    }

    // The phone: the page at phone size inside a dark frame, scaled down to fit and centred.
    Item {
        visible: siteView.available && root.phone
        anchors.fill: parent
        Item {
            width: fit.phoneWidth + 2 * fit.frame
            height: fit.phoneHeight + 2 * fit.frame
            anchors.centerIn: parent
            scale: fit.phoneScale
            Rectangle {
                anchors.fill: parent
                radius: 34
                color: "#111827"
            }
            Item {
                id: phoneScreen
                x: fit.frame
                y: fit.frame
                width: fit.phoneWidth
                height: fit.phoneHeight
                clip: true
            }
            // Drawn over the page: a border of 8 around a radius of 34 leaves the page rounded by 26.
            Rectangle {
                objectName: "site-preview-phone"
                anchors.fill: parent
                radius: 34
                color: "transparent"
                border.width: fit.frame
                border.color: "#111827"
            }
        }
    }

    // The computer: laid out at computer width and scaled down from the top centre, or filling a wide pane.
    Item {
        objectName: "site-preview-desktop"
        visible: siteView.available && !root.phone
        anchors.fill: parent
        clip: true
        readonly property real pageScale: fit.desktopScale
        Item {
            id: desktopScreen
            width: fit.desktopWidth
            height: fit.desktopHeight
            x: (parent.width - width) / 2
            transformOrigin: Item.Top
            scale: fit.desktopScale
            clip: true
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.lineColor
        }
    }
}
