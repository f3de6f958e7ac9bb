import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Business

// The new-order alerts page of the current business: the market notification panel its host gives, the
// loading placeholder, the detailed form in a panel (read-only for anyone but the owner or an admin, who
// see a note instead), a failed read with Retry, and for owners and admins a bottom bar with the last
// error and Save. Edits stay on the page until Save; leaving the page drops them.
Item {
    id: root
    objectName: "alerts-page"
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The market notification panel, made by the host (it belongs to the cloud views above this module).
    property Component notifyPanel: null
    readonly property OrderAlertsPageState state: OrderAlertsPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property var words: page.words
    readonly property bool barShown: page.mayEdit && page.loaded
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Connections {
        target: page
        function onSavedNotice(text) {
            Kit.showSnack(root, text)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Text {
        id: title
        objectName: "alerts-title"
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
        anchors.bottom: bar.visible ? bar.top : parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(960, scroller.width - 32)
            x: (scroller.width - width) / 2
            spacing: 14

            Loader {
                objectName: "alerts-notify"
                active: root.notifyPanel !== null
                visible: active
                Layout.fillWidth: true
                sourceComponent: root.notifyPanel
            }
            Skeleton {
                objectName: "alerts-loading"
                visible: page.loading
                Layout.fillWidth: true
                Layout.preferredHeight: 300
                layout: Skeleton.Settings
                label: root.words.loading || ""
            }
            Panel {
                objectName: "alerts-panel"
                visible: page.loaded
                Layout.fillWidth: true
                OrderAlertsForm {
                    objectName: "alerts-form"
                    form: page.form
                }
            }
            ColumnLayout {
                visible: page.error !== "" && !page.loaded
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "alerts-load-error"
                    Layout.fillWidth: true
                    text: page.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "alerts-retry"
                    kind: "ghost"
                    small: true
                    label: root.words.retry || ""
                    press: () => page.load()
                }
            }
            Muted {
                objectName: "alerts-read-only"
                visible: page.loaded && !page.mayEdit
                Layout.fillWidth: true
                text: root.words.onlyAdmins || ""
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
    Rectangle {
        id: bar
        objectName: "alerts-bar"
        visible: root.barShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: barColumn.implicitHeight + 24
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor

        ColumnLayout {
            id: barColumn
            width: Math.min(960, root.width - 32)
            x: (root.width - width) / 2
            y: 12
            spacing: 8
            Text {
                objectName: "alerts-save-error"
                visible: page.error !== ""
                Layout.fillWidth: true
                text: page.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "alerts-save"
                Layout.fillWidth: true
                kind: "primary"
                label: page.saving ? (root.words.saving || "") : (root.words.save || "")
                press: page.saving ? null : () => page.save()
            }
        }
    }
}
