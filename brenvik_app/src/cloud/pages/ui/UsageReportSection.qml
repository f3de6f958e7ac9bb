import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.Settings
import Brenvik.Money

// The usage report of a chosen period on the billing page: the figures, what the AI was used for and one
// row per call. The period chips ask again; the last view stays until the new answer.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The billing page's reload count: a change loads the report again.
    property int reloadCount: 0
    readonly property UsageReportSectionState model: UsageReportSectionState {
        id: section
        session: root.session
        wording: root.wording
        reloadCount: root.reloadCount
    }
    readonly property bool rtl: root.wording !== "en"
    implicitHeight: panel.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Panel {
        id: panel
        objectName: "usage-report"
        width: root.width

        ColumnLayout {
            spacing: 10

            Text {
                objectName: "usage-report-title"
                Layout.fillWidth: true
                text: section.words.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(19)
            }
            Muted {
                objectName: "usage-report-subtitle"
                Layout.fillWidth: true
                Layout.topMargin: -6
                size: 13
                text: section.subtitle
                horizontalAlignment: Text.AlignLeft
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: section.chips
                    delegate: UsageRangeChip {
                        required property var modelData
                        objectName: modelData.key
                        label: modelData.label
                        selected: modelData.selected
                        iconName: modelData.icon
                        press: () => section.choose(modelData.name, root)
                    }
                }
            }
            Skeleton {
                objectName: "usage-report-loading"
                visible: section.phase === "loading"
                Layout.fillWidth: true
                Layout.preferredHeight: 288
                layout: Skeleton.Chart
                label: section.words.loading
            }
            ColumnLayout {
                visible: section.phase === "failed"
                Layout.fillWidth: true
                spacing: 8
                Muted {
                    objectName: "usage-report-failed"
                    Layout.fillWidth: true
                    size: 13.5
                    text: section.words.failed
                    horizontalAlignment: Text.AlignLeft
                }
                Btn {
                    objectName: "usage-report-retry"
                    kind: "ghost"
                    small: true
                    label: section.words.retry
                    press: () => section.retry()
                }
            }
            ColumnLayout {
                objectName: "usage-report-figures"
                visible: section.phase === "report"
                Layout.fillWidth: true
                spacing: 10

                EqualHeightRows {
                    id: tileRows
                    objectName: "usage-tiles"
                    Layout.fillWidth: true
                    columns: section.columnsFor(tileRows.width, section.tiles.length)
                    gap: 10
                    Repeater {
                        model: section.tiles
                        delegate: UsageReportTile {
                            required property var modelData
                            objectName: modelData.key
                            label: modelData.label
                            value: modelData.value
                            line: modelData.line
                        }
                    }
                }
                SectionLabel {
                    objectName: "usage-used-for"
                    visible: section.purposes.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: section.words.usedFor
                }
                AiPurposeRows {
                    objectName: "usage-ai-purposes"
                    visible: section.purposes.length > 0
                    Layout.fillWidth: true
                    rows: section.purposes
                }
                Muted {
                    objectName: "usage-purposes-note"
                    visible: section.purposes.length > 0
                    Layout.fillWidth: true
                    size: 12.5
                    text: section.purposesNote
                    horizontalAlignment: Text.AlignLeft
                }
                SectionLabel {
                    objectName: "usage-calls-title"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: section.words.calls
                }
                Muted {
                    objectName: "usage-no-calls"
                    visible: section.callCount === 0
                    Layout.fillWidth: true
                    size: 13
                    text: section.words.noCalls
                    horizontalAlignment: Text.AlignLeft
                }
                // Rows are made only as they scroll into view: a long period stays quick.
                ListView {
                    id: callList
                    objectName: "usage-call-list"
                    // Persian lines stand taller.
                    readonly property real rowHeight: root.rtl ? 64 : 54
                    visible: section.callCount > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(section.callCount, 8) * callList.rowHeight
                    clip: true
                    interactive: section.callCount > 8
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: true
                    model: section.calls
                    delegate: UsageCallRow {
                        required property string key
                        required property string title
                        required property string line
                        required property string amount
                        required property int index
                        objectName: key
                        width: callList.width
                        height: callList.rowHeight
                        first: index === 0
                        titleText: title
                        lineText: line
                        amountText: amount
                    }
                }
            }
        }
    }
}
