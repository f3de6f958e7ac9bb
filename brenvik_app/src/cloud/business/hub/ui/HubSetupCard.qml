import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// "Finish setting up": how many of the set-up steps are done, a progress bar, the steps still to do, and
// "Hide" (marks the rest as done) beside "Continue" (back into the set-up flow).
Panel {
    id: root
    // The overview's `steps` (all set-up steps) and `setup` (those done).
    property var steps: []
    property var setup: []
    // Called without arguments: the hub's set-up hiding, and CloudSession.resumeSetup.
    property var hide: null
    property var resume: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property var card: HubViews.setupCard(root.wording, root.steps || [], root.setup || [])
    objectName: "hub-setup"
    hInset: 20
    vInset: 18
    borderColor: Theme.amber

    ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                objectName: "hub-setup-title"
                Layout.fillWidth: true
                text: root.card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(17)
            }
            Muted {
                objectName: "hub-setup-count"
                text: root.card.count
                size: 13
                wrapMode: Text.NoWrap
            }
        }
        Rectangle {
            objectName: "hub-setup-progress"
            readonly property real value: root.card.progress
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: 6
            radius: 4
            color: Theme.colors.lineColor
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.card.count
            Rectangle {
                objectName: "hub-setup-progress-fill"
                // From the start of the reading direction.
                x: root.LayoutMirroring.enabled ? parent.width - width : 0
                width: parent.width * parent.value
                height: parent.height
                radius: 4
                color: Theme.amber
            }
        }
        Muted {
            objectName: "hub-setup-todo"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: root.card.todo
            size: 13
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 8
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "hub-setup-hide"
                kind: "ghost"
                label: root.card.hide
                press: typeof root.hide === "function" ? () => root.hide() : null
            }
            Btn {
                objectName: "hub-setup-continue"
                kind: "primary"
                iconName: root.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                label: root.card.resume
                press: typeof root.resume === "function" ? () => root.resume() : null
            }
        }
    }
}
