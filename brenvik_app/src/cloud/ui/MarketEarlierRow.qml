import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One of today's requests that can no longer be answered, with its outcome in the earlier fold.
ColumnLayout {
    id: root
    required property string requestId
    required property string headline
    required property string detail
    required property string outcome
    required property string outcomeTone
    required property bool canStartPreparing
    property string startLabel: ""
    signal startPreparing()
    objectName: "market-row-" + root.requestId
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.headline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: "market-row-detail"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                size: 13
            }
        }
        Pill {
            objectName: "market-row-outcome"
            visible: root.outcome !== ""
            label: root.outcome
            tone: root.outcomeTone
        }
    }
    Btn {
        objectName: "market-row-start-preparing"
        visible: root.canStartPreparing
        kind: "ghost"
        small: true
        label: root.startLabel
        press: () => root.startPreparing()
    }
}
