import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// The billing page's AI usage: the month's spending against the free amount and the limit, what the AI was
// used for and what earlier months cost. Empty while nothing is loaded, after a failure and for a person
// without the billing permission. The compact call voice settings go into the slot at its top.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The billing page's reload count: a new value loads the figures again.
    property int reloadCount: 0
    readonly property AiUsageSectionState model: AiUsageSectionState {
        id: section
        session: root.session
        wording: root.wording
        reloadCount: root.reloadCount
    }
    visible: section.shown
    implicitHeight: section.shown ? panel.implicitHeight + 16 : 0

    Panel {
        id: panel
        objectName: "ai-usage"
        y: 16
        width: root.width

        ColumnLayout {
            spacing: 8

            // The call voice's estimate and warnings; takes no room while they have nothing to say.
            CallVoiceSettings {
                id: voiceSummary
                Layout.fillWidth: true
                summaryOnly: true
                session: root.session
                wording: root.wording
            }
            Text {
                objectName: "ai-usage-title"
                Layout.fillWidth: true
                text: section.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 19 * Theme.pt
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "ai-used"
                Layout.fillWidth: true
                text: section.used
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 22 * Theme.pt
                font.weight: Font.DemiBold
            }
            Meter {
                objectName: "ai-meter"
                Layout.fillWidth: true
                value: section.meterValue
                fill: section.meterColor
            }
            Muted {
                objectName: "ai-usage-line"
                Layout.fillWidth: true
                size: 13
                text: section.line
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: section.rows
                    delegate: RowLayout {
                        id: kv
                        required property var modelData
                        objectName: kv.modelData.key
                        property string value: kv.modelData.value
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        spacing: 0
                        Muted {
                            Layout.preferredWidth: 130
                            Layout.maximumWidth: 130
                            Layout.alignment: Qt.AlignTop
                            size: 13
                            text: kv.modelData.label
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            text: kv.value
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                        }
                    }
                }
            }
            Text {
                objectName: "ai-used-for"
                visible: section.purposes.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: section.words.usedFor
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.Bold
            }
            AiPurposeRows {
                visible: section.purposes.length > 0
                Layout.fillWidth: true
                rows: section.purposes
            }
            Text {
                objectName: "ai-earlier"
                visible: section.past.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: section.words.earlier
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.Bold
            }
            Repeater {
                model: section.past
                delegate: RowLayout {
                    id: pastRow
                    required property var modelData
                    required property int index
                    objectName: "ai-past-" + pastRow.index
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            Layout.fillWidth: true
                            text: pastRow.modelData.month
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                        }
                        Muted {
                            Layout.fillWidth: true
                            size: 12.5
                            text: pastRow.modelData.detail
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    Text {
                        objectName: "ai-past-end-" + pastRow.index
                        Layout.alignment: Qt.AlignVCenter
                        text: pastRow.modelData.end
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignRight
                        color: pastRow.modelData.failed ? "#E5484D" : Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                    }
                }
            }
        }
    }
}
