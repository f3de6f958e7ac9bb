import QtQuick
import QtQuick as QQ
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// "Your Google profile numbers": Google's 28-day figures of the listing as cards against the 28 days before,
// the views line, and the day-by-day view with a bar per day. Loads when first shown.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property GooglePerformanceSectionState state: GooglePerformanceSectionState {
        id: section
        session: root.session
        tenant: root.tenant
        wording: root.wording
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "google-performance"
    implicitWidth: 560
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: section.start()

    function toneColor(tone) {
        return tone === "green" ? Theme.colors.greenInk : tone === "red" ? Theme.colors.redInk : Theme.colors.inkMuted
    }

    // The change against the 28 days before: an arrow for a rise or a fall, then the text, left to right.
    component Change: Row {
        id: change
        property var marker: null
        readonly property color ink: root.toneColor(change.marker ? change.marker.tone : "muted")
        LayoutMirroring.enabled: false
        spacing: 2
        Icon {
            objectName: "change-arrow"
            visible: change.marker !== null && change.marker.arrow !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_up"
            rotation: change.marker && change.marker.arrow === "down" ? 180 : 0
            size: 14
            color: change.ink
            Accessible.role: Accessible.Graphic
            Accessible.name: change.marker ? change.marker.spoken : ""
        }
        Text {
            objectName: "change-text"
            anchors.verticalCenter: parent.verticalCenter
            text: change.marker ? change.marker.text : ""
            textFormat: Text.PlainText
            color: change.ink
            font.family: root.family
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 10

        Line {
            objectName: "google-performance-title"
            text: section.words.googlePerfTitle
            font.pointSize: 16 * Theme.pt
            font.weight: Font.Bold
        }
        Line {
            objectName: "google-performance-period"
            text: section.periodText
            color: Theme.colors.inkMuted
        }
        ProgressBar {
            objectName: "google-performance-progress"
            visible: section.shown === "loading"
            Layout.fillWidth: true
            indeterminate: true
            implicitHeight: 4
        }
        Line {
            objectName: "google-performance-error"
            visible: section.shown === "error"
            text: section.error
            color: Theme.colors.redInk
        }
        Btn {
            objectName: "google-performance-retry"
            visible: section.shown === "error"
            label: section.words.googlePerfRetry
            kind: "ghost"
            press: () => section.load()
        }
        Line {
            objectName: "google-performance-empty"
            visible: section.shown === "empty"
            text: section.words.googlePerfEmpty
            color: Theme.colors.inkMuted
        }
        ColumnLayout {
            objectName: "google-performance-figures"
            visible: section.shown === "figures"
            Layout.fillWidth: true
            spacing: 10

            // The Quick grid, not the kit's responsive one: the columns are the figures' own.
            QQ.Grid {
                id: grid
                objectName: "google-performance-cards"
                Layout.fillWidth: true
                columns: section.columnsAt(width)
                spacing: 12
                readonly property real cardWidth: section.cardWidthAt(width)
                Repeater {
                    model: section.cards
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "google-metric-" + modelData.key
                        width: grid.cardWidth
                        implicitHeight: card.implicitHeight + 24
                        radius: 10
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.lineColor
                        ColumnLayout {
                            id: card
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 4
                            Line {
                                objectName: "metric-total"
                                text: modelData.total
                                font.pointSize: 22 * Theme.pt
                                font.weight: Font.ExtraBold
                            }
                            Line {
                                objectName: "metric-label"
                                text: modelData.label
                                color: Theme.colors.inkMuted
                            }
                            Change {
                                objectName: "metric-change"
                                visible: modelData.change !== null && modelData.change !== undefined
                                marker: modelData.change === undefined ? null : modelData.change
                            }
                            Line {
                                objectName: "metric-no-earlier"
                                visible: modelData.change === null || modelData.change === undefined
                                text: modelData.noEarlier
                                color: Theme.colors.inkMuted
                                font.pointSize: 12.5 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
            Flow {
                objectName: "google-views"
                visible: section.viewsShown
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "google-views-seen"
                    text: section.viewsSeen
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: root.family
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "google-views-detail"
                    text: section.viewsDetail
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: root.family
                    font.pointSize: 13 * Theme.pt
                }
                Text {
                    visible: section.viewsChange !== null && section.viewsChange !== undefined
                    text: section.separator
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: root.family
                    font.pointSize: 13 * Theme.pt
                }
                Change {
                    objectName: "google-views-change"
                    visible: section.viewsChange !== null && section.viewsChange !== undefined
                    marker: section.viewsChange === undefined ? null : section.viewsChange
                }
            }
            Line {
                objectName: "google-performance-note"
                text: section.words.googlePerfNote
                color: Theme.colors.inkMuted
                font.pointSize: 11.5 * Theme.pt
            }
            Btn {
                objectName: "google-daily"
                visible: section.hasDaily
                label: section.showDaily ? section.words.googlePerfHideDaily : section.words.googlePerfDaily
                iconName: section.showDaily ? "expand_less" : "equalizer"
                kind: "ghost"
                press: () => section.toggleDaily()
            }
            // The day-by-day view is made when it is opened.
            Loader {
                active: section.showDaily
                visible: active
                Layout.fillWidth: true
                sourceComponent: ColumnLayout {
                    objectName: "google-daily-table"
                    spacing: 6
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: section.dailyChips
                            delegate: Btn {
                                required property var modelData
                                objectName: "google-daily-" + modelData.key
                                label: modelData.label
                                small: true
                                kind: modelData.selected ? "primary" : "normal"
                                checkable: true
                                checked: modelData.selected
                                press: () => section.chooseDaily(modelData.key)
                            }
                        }
                    }
                    Repeater {
                        model: section.dailyRows
                        delegate: RowLayout {
                            required property var modelData
                            required property int index
                            objectName: "google-daily-row-" + index
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                objectName: "daily-date"
                                Layout.preferredWidth: 96
                                text: modelData.date
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                                color: Theme.colors.inkMuted
                                font.family: root.family
                                font.pointSize: 12 * Theme.pt
                            }
                            Text {
                                objectName: "daily-value"
                                Layout.preferredWidth: 36
                                text: modelData.value
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignRight
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 12 * Theme.pt
                                font.weight: Font.DemiBold
                            }
                            Item {
                                id: track
                                Layout.fillWidth: true
                                implicitHeight: 8
                                Rectangle {
                                    objectName: "daily-bar"
                                    anchors.left: parent.left
                                    width: track.width * modelData.fraction
                                    height: 8
                                    radius: 4
                                    color: Theme.colors.blueInk
                                    opacity: 0.55
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
