import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The month's call minutes against the allowance, bought minutes, calls and AI.
Panel {
    id: root
    property var usage: ({})
    property var words: ({})
    objectName: "billing-usage"

    ColumnLayout {
        spacing: 8
        Text {
            objectName: "usage-title"
            Layout.fillWidth: true
            text: root.usage.title || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Text {
            objectName: "usage-headline"
            Layout.fillWidth: true
            text: root.usage.headline || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 15 * Theme.pt
            font.weight: Font.DemiBold
        }
        Muted {
            objectName: "usage-bought"
            visible: root.usage.metered === true && text !== ""
            Layout.fillWidth: true
            size: 13
            text: root.usage.bought || ""
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            objectName: "minutes-waiting"
            visible: root.usage.waiting === true
            spacing: 8
            Spinner {
                size: 14
                color: Theme.amber
            }
            Muted {
                size: 13
                text: root.words.addingMinutes || ""
            }
        }
        Muted {
            objectName: "minutes-no-allowance"
            visible: root.usage.metered === true && root.usage.noAllowance === true
            Layout.fillWidth: true
            size: 13
            text: root.words.noAllowance || ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Meter {
            objectName: "minutes-meter"
            visible: root.usage.metered === true && root.usage.meter === true
            Layout.fillWidth: true
            value: root.usage.meterValue || 0
            fill: root.usage.meterOver === true ? Theme.red : Theme.blue
        }
        Muted {
            objectName: "calls-as-ai"
            visible: root.usage.metered === false
            Layout.fillWidth: true
            size: 13
            text: root.words.callsAsAi || ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        BillingRows {
            Layout.fillWidth: true
            rows: root.usage.rows || []
        }
        Meter {
            objectName: "ai-allowance-meter"
            visible: root.usage.aiMeter === true
            Layout.fillWidth: true
            value: root.usage.aiValue || 0
            fill: root.usage.aiAmber === true ? Theme.amber : Theme.green
        }
    }
}
