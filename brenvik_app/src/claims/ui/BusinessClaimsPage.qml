import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Claims

// The business's order claims: the intro, the error line, the skeleton or the empty state, one folding card
// per claim with its thread, and the Refresh and Older claims buttons. Everything shown is the page model's.
Item {
    id: root
    objectName: "claims-page"
    // The BusinessClaimsPage model.
    property QtObject page: null
    property string wording: "en"
    readonly property bool rtl: root.wording !== "en"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Binding { target: root.page; property: "wording"; value: root.wording; when: root.page !== null }
    Component.onCompleted: if (root.page) root.page.refresh()

    // Looks a fixed text up in the model; naming the wording makes the binding follow it.
    function t(english, wording) { return root.page && wording.length > 0 ? root.page.text(english, wording) : "" }
    palette.buttonText: Theme.colors.ink
    palette.windowText: Theme.colors.ink

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.pageBg }

    ListView {
        id: list
        objectName: "claims-list"
        anchors.fill: parent
        anchors.margins: 16
        model: root.page
        spacing: 8
        clip: true
        reuseItems: false
        header: ColumnLayout {
            width: Math.min(list.width, 960)
            spacing: 8
            Line { objectName: "claims-intro"; text: root.t("Order claims and history. You have seven days after a claim opens to add evidence or challenge it. A person decides liability.", root.wording) }
            Line {
                objectName: "claims-error"
                visible: text.length > 0
                text: root.page ? root.page.error : ""
                color: Theme.colors.redInk
            }
            Rectangle {
                objectName: "claims-skeleton"
                visible: root.page && root.page.showSkeleton
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                radius: 8
                color: Theme.colors.surface
                Accessible.name: root.t("Loading", root.wording)
            }
            ColumnLayout {
                objectName: "claims-empty"
                visible: root.page && root.page.showEmpty
                Layout.fillWidth: true
                Line { text: root.t("No order claims", root.wording); font.bold: true; horizontalAlignment: Text.AlignHCenter }
                Line { text: root.t("When a customer reports a problem with an order (missing, wrong or late), it shows here for you to answer.", root.wording); color: Theme.colors.inkMuted; horizontalAlignment: Text.AlignHCenter }
            }
            Item { Layout.preferredHeight: 4 }
        }
        delegate: Rectangle {
            id: card
            required property int index
            required property string key
            required property string title
            required property string subtitle
            property bool unfolded: false
            objectName: "claim-card-" + card.key
            width: Math.min(list.width, 960)
            height: cardColumn.implicitHeight + 16
            radius: 8
            color: Theme.colors.surface
            border.color: Theme.colors.lineColor
            ColumnLayout {
                id: cardColumn
                x: 12
                y: 8
                width: parent.width - 24
                spacing: 4
                MouseArea {
                    objectName: "claim-tile-" + card.key
                    Layout.fillWidth: true
                    Layout.preferredHeight: tileColumn.implicitHeight
                    onClicked: card.unfolded = !card.unfolded
                    ColumnLayout {
                        id: tileColumn
                        width: parent.width
                        Line { text: card.title; font.bold: true }
                        Line { text: card.subtitle; color: Theme.colors.inkMuted }
                    }
                }
                Loader {
                    objectName: "claim-thread-" + card.key
                    Layout.fillWidth: true
                    // Folding discards the thread; unfolding builds and loads a fresh one.
                    active: card.unfolded
                    sourceComponent: ClaimThreadView {
                        id: threadView
                        padding: 12
                        wording: root.wording
                        thread: root.page ? root.page.makeThread(card.index, threadView) : null
                    }
                }
            }
        }
        footer: RowLayout {
            width: Math.min(list.width, 960)
            Button {
                objectName: "claims-refresh"
                text: root.t("Refresh", root.wording)
                flat: true
                onClicked: root.page.refresh()
            }
            Button {
                objectName: "claims-older"
                visible: root.page && root.page.showOlder
                text: root.t("Older claims", root.wording)
                flat: true
                onClicked: root.page.loadOlder()
            }
            Item { Layout.fillWidth: true }
        }
    }
}
