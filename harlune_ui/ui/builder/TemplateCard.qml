import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A ready-made template: a band in its style with its tagline, then its name, summary, style pill and "Use
// this" (a spinner while it is being made). `card` comes from the view model; `use` starts the flow.
Panel {
    id: root
    property var card: ({})
    property string useLabel: ""
    property var use: null
    objectName: "template-" + (root.card.id || "")
    hInset: 0
    vInset: 0
    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 112
            color: root.card.background || Theme.colors.pageBg
            radius: 10
            // Only the top corners are round.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 10
                color: parent.color
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: root.card.line || Theme.colors.lineColor
            }
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 14
                spacing: 8
                RowLayout {
                    spacing: 8
                    Rectangle {
                        width: 14
                        height: 14
                        radius: 4
                        color: root.card.accent || Theme.amber
                    }
                    Text {
                        Layout.fillWidth: true
                        text: root.card.planName || ""
                        textFormat: Text.PlainText
                        color: root.card.ink || Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 11 * Theme.pt
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Icon {
                        name: root.card.icon || "apps"
                        size: 18
                        color: root.card.muted || Theme.colors.inkMuted
                    }
                }
                Text {
                    objectName: "template-tagline"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: root.card.tagline || ""
                    textFormat: Text.PlainText
                    color: root.card.ink || Theme.colors.ink
                    font.family: root.card.serif ? "serif" : Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.Bold
                    lineHeight: 1.15
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
                Rectangle {
                    width: 54
                    height: 8
                    radius: 4
                    color: root.card.accent || Theme.amber
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 6
            Text {
                objectName: "template-name"
                Layout.fillWidth: true
                text: root.card.name || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14.5 * Theme.pt
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Muted {
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                text: root.card.summary || ""
                textFormat: Text.PlainText
                maximumLineCount: 2
            }
            RowLayout {
                Layout.fillWidth: true
                Pill {
                    label: root.card.styleName || ""
                }
                Item {
                    Layout.fillWidth: true
                }
                Spinner {
                    objectName: "template-busy"
                    visible: !!root.card.busy
                    size: 18
                }
                Btn {
                    objectName: "use-" + (root.card.id || "")
                    visible: !root.card.busy
                    label: root.useLabel
                    kind: "primary"
                    small: true
                    press: root.card.enabled && typeof root.use === "function" ? () => root.use(root.card.id) : null
                }
            }
        }
    }
}
