import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.BusinessPages

// The website visibility page: the score, the checks to fix, the Google orders and the scan history, with
// the sections other screens build placed where they belong. A section's item that has a `pageState`
// property gets this page's state.
Item {
    id: root
    objectName: "visibility-page"
    property var session: null
    property string wording: "en"
    property string tenant: ""
    property int siteId: 0
    // The hub's fix router: open(fix, closed) opens the screen for a fix and calls closed() once it is gone.
    property var open: null
    // The recommendations section (in place of the Things to fix panel when the report enables it), the
    // paid visibility panel (under the report) and the Google performance figures; a host may replace them.
    property Component recommendationsSection: recommendations
    property Component proPanel: pro
    property Component performanceSection: performance
    readonly property alias pageState: page
    readonly property FrameStaging staging: FrameStaging {
        view: root
        from: page.phase !== "loading"
    }
    readonly property var score: page.scorePanel
    readonly property var checks: page.checksPanel
    readonly property var orders: page.ordersPanel
    readonly property var history: page.historyPanel
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    VisibilityPageState {
        id: page
        session: root.session
        wording: root.wording
        tenant: root.tenant
        siteId: root.siteId
        open: root.open
        areaWidth: content.width
        windowWidth: root.Window.window ? root.Window.window.width : root.width
    }
    Component.onCompleted: page.start()

    function ink(band) {
        return band === "green" ? Theme.colors.greenInk
             : band === "amber" ? Theme.colors.amberInk
             : band === "red" ? Theme.colors.redInk : Theme.colors.inkMuted
    }
    function hand(item) {
        if (item && item.hasOwnProperty("pageState"))
            item.pageState = page
    }

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    component CheckRow: ColumnLayout {
        id: row
        property var check: ({})
        objectName: row.check.key || ""
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Icon {
                name: row.check.state === "passed" ? "check_circle" : row.check.state === "unknown" ? "help" : "error"
                color: root.ink(row.check.band)
                size: 20
            }
            Line {
                text: row.check.title || ""
                font.weight: Font.Medium
            }
            Line {
                Layout.fillWidth: false
                text: row.check.statusWord || ""
                color: root.ink(row.check.band)
                font.weight: Font.DemiBold
            }
        }
        Line {
            visible: text !== ""
            Layout.leftMargin: 32
            text: row.check.note || ""
            color: Theme.colors.inkMuted
        }
        Btn {
            objectName: row.check.fixKey || ""
            visible: row.check.state === "attention"
            Layout.leftMargin: 32
            Layout.topMargin: 6
            kind: "primary"
            small: true
            label: row.check.action || ""
            press: () => page.fix(row.check.fix)
        }
    }

    component SuggestionRow: ItemDelegate {
        id: suggestion
        property var item: ({})
        Layout.fillWidth: true
        padding: 0
        background: null
        onClicked: page.fix(suggestion.item.action)
        contentItem: RowLayout {
            spacing: 12
            Line {
                text: suggestion.item.problem || ""
            }
            Icon {
                name: "arrow_forward"
                size: 18
                color: Theme.colors.inkMuted
                rotation: root.wording !== "en" ? 180 : 0
            }
        }
    }

    component ScorePanel: Panel {
        objectName: "visibility-score"
        ColumnLayout {
            spacing: 8
            Icon {
                visible: root.score.notLaunched === true
                name: "network_check"
                size: 28
                color: Theme.colors.inkMuted
            }
            Line {
                text: root.score.title || ""
                font.weight: Font.DemiBold
                font.pointSize: 15 * Theme.pt
            }
            Line {
                visible: root.score.notLaunched === true
                text: root.score.note || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "visibility-score-value"
                visible: root.score.notLaunched === false
                text: root.score.scoreText || ""
                color: root.ink(root.score.band)
                font.pointSize: (root.score.hasScore ? 30 : 17) * Theme.pt
                font.weight: Font.Bold
            }
            Line {
                objectName: "visibility-rating"
                visible: root.score.notLaunched === false
                text: root.score.rating || ""
                color: root.ink(root.score.band)
                font.weight: Font.DemiBold
            }
            Rectangle {
                objectName: "visibility-progress"
                visible: root.score.hasScore === true
                Accessible.role: Accessible.ProgressBar
                Accessible.name: root.score.title || ""
                Layout.fillWidth: true
                implicitHeight: 8
                radius: 10
                color: Qt.alpha(root.ink(root.score.band), 0.12)
                Rectangle {
                    width: parent.width * (root.score.progress || 0)
                    height: parent.height
                    radius: 10
                    color: root.ink(root.score.band)
                }
            }
            Line {
                objectName: "visibility-passed"
                visible: text !== ""
                text: root.score.passedLine || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "visibility-date"
                visible: text !== ""
                text: root.score.dateLine || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "visibility-problem"
                visible: text !== ""
                text: root.score.problemLine || ""
            }
            Line {
                objectName: "visibility-change"
                visible: text !== ""
                text: root.score.changeLine || ""
                color: Theme.colors.inkMuted
            }
            Btn {
                objectName: "visibility-scan"
                visible: root.score.scannerEnabled === true
                Layout.topMargin: 6
                kind: "primary"
                iconName: "search"
                label: root.score.scanLabel || ""
                press: page.scanning ? null : () => page.scan()
            }
            Line {
                objectName: "visibility-scan-unavailable"
                visible: text !== ""
                text: root.score.unavailableNote || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "visibility-scanning"
                visible: text !== ""
                text: root.score.scanningNote || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "visibility-scan-error"
                visible: text !== ""
                text: page.scanError
                color: Theme.colors.redInk
            }
        }
    }

    component ChecksPanel: Panel {
        objectName: "visibility-checks"
        ColumnLayout {
            spacing: 0
            Line {
                text: root.checks.title || ""
                font.weight: Font.DemiBold
                font.pointSize: 15 * Theme.pt
            }
            Line {
                objectName: "visibility-fix-count"
                Layout.topMargin: 4
                text: root.checks.countLine || ""
                color: Theme.colors.inkMuted
            }
            Line {
                objectName: "visibility-no-checks"
                visible: text !== ""
                Layout.topMargin: 16
                text: root.checks.emptyLine || ""
                color: Theme.colors.inkMuted
            }
            Repeater {
                model: root.checks.rows || []
                delegate: ColumnLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.topMargin: index === 0 ? 16 : 0
                    spacing: 0
                    Rectangle {
                        visible: index > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        implicitHeight: 1
                        color: Theme.colors.lineColor
                    }
                    CheckRow {
                        Layout.fillWidth: true
                        check: modelData
                    }
                }
            }
            Repeater {
                model: root.checks.suggestions || []
                delegate: SuggestionRow {
                    required property var modelData
                    required property int index
                    objectName: "visibility-suggestion-" + index
                    Layout.topMargin: 12
                    item: modelData
                }
            }
        }
    }

    component OrdersPanel: Panel {
        objectName: "visibility-orders"
        ColumnLayout {
            spacing: 4
            Text {
                objectName: "visibility-orders-month"
                text: root.orders.month || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 30 * Theme.pt
                font.weight: Font.Bold
            }
            Line {
                text: root.orders.label || ""
            }
            Line {
                objectName: "visibility-orders-week"
                text: root.orders.weekLine || ""
                color: Theme.colors.inkMuted
            }
        }
    }

    component FixPanel: Loader {
        sourceComponent: page.recommendationsEnabled ? root.recommendationsSection : checksPanel
        onLoaded: root.hand(item)
    }
    Component {
        id: checksPanel
        ChecksPanel {}
    }
    Component {
        id: recommendations
        VisibilityRecommendationsSection {
            id: made
            session: root.session
            wording: root.wording
            tenant: root.tenant
            siteId: root.siteId
            recommendations: page.recommendations
            menuItems: page.recommendationItems
            otherOpenCount: page.sectionExtraCount
            otherRowCount: page.sectionRows.length
            Connections {
                target: made.section
                function onReportChanged() { page.reload() }
                function onRecommendationFixed(id, fixed) { page.setFixed(id, fixed) }
                function onFixWanted(key) { page.fix(key) }
            }
            // The checks no recommendation covers, then Google's suggestions.
            Repeater {
                model: made.staged ? [] : page.sectionRows
                delegate: Loader {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    sourceComponent: modelData.kind === "suggestion" ? suggestionRow : checkRow
                    Component {
                        id: checkRow
                        CheckRow { check: modelData }
                    }
                    Component {
                        id: suggestionRow
                        SuggestionRow {
                            objectName: "visibility-suggestion-" + index
                            item: modelData
                        }
                    }
                }
            }
        }
    }
    // The Pro panel and Google's figures are made once the report's first frame is drawn, so they load from
    // their files then rather than with the page.
    Component {
        id: pro
        Loader {
            Component.onCompleted: setSource(Qt.resolvedUrl("VisibilityProPanel.qml"), {
                "session": Qt.binding(() => root.session),
                "tenant": Qt.binding(() => root.tenant),
                "wording": Qt.binding(() => root.wording)
            })
        }
    }
    Component {
        id: performance
        Loader {
            Component.onCompleted: setSource(Qt.resolvedUrl("GooglePerformanceSection.qml"), {
                "session": Qt.binding(() => root.session),
                "tenant": Qt.binding(() => root.tenant),
                "wording": Qt.binding(() => root.wording)
            })
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: Math.max(16, (flick.width - width) / 2)
            y: 24
            width: Math.min(900, flick.width - 32)
            spacing: 16

            Line {
                objectName: "visibility-intro"
                text: page.words.intro || ""
                font.family: Theme.bricolage
                font.pointSize: 20 * Theme.pt
                font.weight: Font.DemiBold
            }
            BusyIndicator {
                objectName: "visibility-loading"
                visible: page.phase === "loading"
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Panel {
                objectName: "visibility-load-error"
                visible: page.phase === "error"
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 12
                    Line {
                        objectName: "visibility-load-error-text"
                        text: page.loadError
                        color: Theme.colors.redInk
                    }
                    Btn {
                        objectName: "visibility-retry"
                        label: page.words.retry || ""
                        press: () => page.reload()
                    }
                }
            }
            // Only one of the two layouts is made, so every key names one item.
            Loader {
                active: page.phase === "report" && page.wide
                visible: active
                Layout.fillWidth: true
                sourceComponent: RowLayout {
                    objectName: "visibility-columns"
                    spacing: 20
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        Layout.alignment: Qt.AlignTop
                        spacing: 16
                        ScorePanel {
                            Layout.fillWidth: true
                        }
                        OrdersPanel {
                            visible: root.orders.month !== undefined
                            Layout.fillWidth: true
                        }
                    }
                    FixPanel {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        Layout.alignment: Qt.AlignTop
                    }
                }
            }
            Loader {
                active: page.phase === "report" && !page.wide
                visible: active
                Layout.fillWidth: true
                sourceComponent: ColumnLayout {
                    objectName: "visibility-column"
                    spacing: 16
                    FixPanel {
                        active: !page.launched
                        visible: active
                        Layout.fillWidth: true
                    }
                    ScorePanel {
                        Layout.fillWidth: true
                    }
                    FixPanel {
                        active: page.launched
                        visible: active
                        Layout.fillWidth: true
                    }
                    OrdersPanel {
                        visible: root.orders.month !== undefined
                        Layout.fillWidth: true
                    }
                }
            }
            // Under the report's columns, so made (and asking for its figures) once their first frame is drawn.
            Panel {
                objectName: "visibility-google-performance"
                visible: page.phase === "report" && page.performanceShown && !root.staging.waiting
                Layout.fillWidth: true
                Loader {
                    active: parent.visible
                    sourceComponent: root.performanceSection
                    onLoaded: root.hand(item)
                }
            }
            Panel {
                visible: page.phase === "report" && root.history.entries !== undefined
                Layout.fillWidth: true
                hInset: 0
                vInset: 0
                contentItem: FoldScope {
                    id: fold
                    ColumnLayout {
                        width: fold.width
                        spacing: 0
                        ItemDelegate {
                            objectName: "visibility-history"
                            Layout.fillWidth: true
                            padding: 0
                            background: null
                            onClicked: fold.open = !fold.open
                            contentItem: RowLayout {
                                spacing: 12
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Layout.margins: 18
                                    Layout.leftMargin: 20
                                    Layout.rightMargin: 0
                                    spacing: 2
                                    Line {
                                        text: root.history.title || ""
                                        font.weight: Font.DemiBold
                                    }
                                    Line {
                                        objectName: "visibility-history-subtitle"
                                        text: root.history.subtitle || ""
                                        color: Theme.colors.inkMuted
                                    }
                                }
                                Icon {
                                    Layout.rightMargin: 20
                                    name: "expand"
                                    size: 20
                                    color: Theme.colors.inkMuted
                                    rotation: fold.open ? 180 : 0
                                }
                            }
                        }
                        Loader {
                            active: fold.open
                            visible: active
                            Layout.fillWidth: true
                            Layout.leftMargin: 20
                            Layout.rightMargin: 20
                            Layout.bottomMargin: 18
                            sourceComponent: ColumnLayout {
                                spacing: 14
                                Repeater {
                                    model: root.history.entries || []
                                    delegate: ColumnLayout {
                                        required property var modelData
                                        required property int index
                                        objectName: "visibility-history-" + index
                                        Layout.fillWidth: true
                                        spacing: 4
                                        Line {
                                            text: modelData.line
                                            font.weight: Font.Medium
                                        }
                                        Line {
                                            visible: modelData.empty !== undefined
                                            text: modelData.empty || ""
                                            color: Theme.colors.inkMuted
                                        }
                                        Repeater {
                                            model: modelData.changes
                                            delegate: RowLayout {
                                                required property var modelData
                                                Layout.fillWidth: true
                                                spacing: 8
                                                Rectangle {
                                                    implicitWidth: 8
                                                    implicitHeight: 8
                                                    radius: 4
                                                    color: root.ink(modelData.band)
                                                }
                                                Line {
                                                    text: modelData.text
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // Under the report, whatever its state: made once the report area's first frame is drawn.
            Loader {
                objectName: "visibility-pro"
                Layout.fillWidth: true
                active: !root.staging.waiting
                sourceComponent: root.proPanel
                onLoaded: root.hand(item)
            }
        }
    }
}
