import QtQuick
import QtQuick.Window
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.WhatsNew

// The "What’s new" page: its title, then the failure with "Try again", a spinner until the first read, "No
// updates yet." or one card per release. Everything it decides is in WhatsNewPageState.
Item {
    id: root
    property QtObject session: null
    property string app: "business"
    property string locale: "en"
    readonly property alias pageState: page
    objectName: "whats-new-page"

    WhatsNewPageState {
        id: page
        session: root.session
        app: root.app
        locale: root.locale
    }
    Component.onDestruction: page.dispose()

    // The seen report follows the first frame that shows a read.
    Connections {
        target: root.Window.window
        function onFrameSwapped() { page.frameDrawn() }
    }

    LayoutMirroring.enabled: root.locale === "fa"
    LayoutMirroring.childrenInherit: true

    Text {
        id: title
        objectName: "whats-new-title"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        horizontalAlignment: Text.AlignLeft
        text: page.locale !== "" ? page.word("title") : ""
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font: Theme.titleFont(24)
        Accessible.role: Accessible.Heading
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 24

        Column {
            objectName: "whats-new-error"
            visible: page.error !== ""
            anchors.centerIn: parent
            width: Math.min(parent.width, 420)
            spacing: 10
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
            }
            Btn {
                objectName: "whats-new-try-again"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "ghost"
                label: page.locale !== "" ? page.word("tryAgain") : ""
                press: function() { page.load() }
            }
        }
        Spinner {
            objectName: "whats-new-loading"
            visible: page.error === "" && !page.loaded
            anchors.centerIn: parent
            size: 24
        }
        Muted {
            objectName: "whats-new-empty"
            visible: page.error === "" && page.loaded && page.releases.length === 0
            anchors.centerIn: parent
            size: 14
            text: page.locale !== "" ? page.word("empty") : ""
        }
        ListView {
            objectName: "whats-new-list"
            visible: page.error === "" && page.loaded && page.releases.length > 0
            anchors.fill: parent
            clip: true
            spacing: 12
            model: page.releases
            delegate: Panel {
                required property var modelData
                width: ListView.view ? ListView.view.width : 0
                Column {
                    spacing: 6
                    Text {
                        objectName: "whats-new-release-title"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.ink
                        font: Theme.titleFont(18)
                    }
                    Muted {
                        objectName: "whats-new-release-date"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        size: 13
                        text: modelData.date
                    }
                    Repeater {
                        model: modelData.notes
                        Text {
                            required property string modelData
                            objectName: "whats-new-note"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                        }
                    }
                }
            }
        }
    }
}
