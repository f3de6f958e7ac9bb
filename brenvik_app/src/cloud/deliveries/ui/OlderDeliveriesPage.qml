import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Deliveries

// Finished deliveries further back than the board's, paged in from the engine: the error of the last load,
// one three-line row per delivery, the skeleton while the first page loads, "Load more" / "Retry" while
// more may exist, and "No finished deliveries." when there are none. Everything shown is the state's.
Item {
    id: root
    objectName: "older-deliveries-page"
    // The deliveries page's api.
    property DeliveriesApiHandle api: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property OlderDeliveriesState state: OlderDeliveriesState {
        id: page
        wording: root.wording
        api: root.api
    }
    readonly property var words: page.words
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Text {
        id: title
        objectName: "older-title"
        x: 16
        y: 16
        width: root.width - 32
        text: root.words.title || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    Flickable {
        id: scroller
        anchors.top: title.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(720, scroller.width - 32)
            x: (scroller.width - width) / 2
            spacing: 8

            Text {
                objectName: "older-error"
                visible: text !== ""
                Layout.fillWidth: true
                text: page.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Repeater {
                model: page.rows
                delegate: Rectangle {
                    id: row
                    required property string key
                    required property string title
                    required property string place
                    required property string finished
                    objectName: row.key
                    Layout.fillWidth: true
                    implicitHeight: lines.implicitHeight + 20
                    color: "transparent"
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.colors.lineColor
                    }
                    ColumnLayout {
                        id: lines
                        anchors.verticalCenter: parent.verticalCenter
                        x: 4
                        width: parent.width - 8
                        spacing: 2
                        Text {
                            objectName: row.key + "-title"
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Muted {
                            objectName: row.key + "-place"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: row.place
                            maximumLineCount: 1
                            size: 13
                        }
                        Muted {
                            objectName: row.key + "-finished"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: row.finished
                            maximumLineCount: 1
                            size: 13
                        }
                    }
                }
            }
            Skeleton {
                objectName: "older-loading"
                visible: page.skeletonShown
                Layout.fillWidth: true
                Layout.preferredHeight: 288
                layout: Skeleton.Orders
                label: root.words.loading || ""
            }
            Btn {
                objectName: "older-more"
                visible: page.buttonShown
                Layout.alignment: Qt.AlignHCenter
                kind: "ghost"
                label: page.buttonLabel
                press: () => page.load()
            }
            Muted {
                objectName: "older-empty"
                visible: page.emptyShown
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.words.empty || ""
                size: 14
            }
        }
    }
}
