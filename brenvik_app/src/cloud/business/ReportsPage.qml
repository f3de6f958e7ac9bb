import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Business

// The manager's reports of one business app: the receipt orders from drivers above, a card per standard
// and per saved report, and the question that adds a report. Every control that sends a call is disabled
// while one runs.
Rectangle {
    id: root
    property var engine: null
    property int app: 0
    property string wording: "en"
    // The cloud session and its current workspace id; no workspace: no receipt orders panel.
    property var session: null
    property string tenant: ""
    readonly property alias reportsState: reports
    color: Theme.colors.pageBg

    ManagerReportsState {
        id: reports
        wording: root.wording
        engine: root.engine
        app: root.app
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: Math.max(16, (parent.width - 960) / 2)
            y: 16
            width: Math.min(960, parent.width - 32)
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: reports.words.title
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.colors.ink
                }
                Btn {
                    objectName: "reports-refresh"
                    iconName: "refresh"
                    kind: "ghost"
                    small: true
                    enabled: !reports.busy
                    Accessible.name: reports.words.refresh
                    press: function() { reports.load() }
                }
            }

            DriverReceiptOrdersCard {
                visible: root.session !== null && root.tenant !== ""
                Layout.fillWidth: true
                session: root.session
                tenant: root.tenant
                wording: root.wording
                canCorrect: false
            }

            Skeleton {
                objectName: "reports-loading"
                visible: reports.busy && !reports.loaded
                Layout.fillWidth: true
                Layout.preferredHeight: 288
                layout: Skeleton.Chart
                label: reports.words.loading
            }

            ColumnLayout {
                visible: reports.error !== ""
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "reports-error"
                    Layout.fillWidth: true
                    text: reports.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                }
                Btn {
                    objectName: "reports-retry"
                    label: reports.words.retry
                    enabled: !reports.busy
                    press: function() { reports.load() }
                }
            }

            Repeater {
                model: reports.cards
                ReportCard {
                    required property var modelData
                    Layout.fillWidth: true
                    card: modelData
                    words: reports.words
                    busy: reports.busy
                    rightToLeft: root.wording !== "en"
                    remove: function(index) { reports.remove(index) }
                }
            }

            ColumnLayout {
                visible: reports.canAsk
                Layout.fillWidth: true
                spacing: 8
                TextField {
                    objectName: "report-question"
                    Layout.fillWidth: true
                    placeholderText: reports.words.hint
                    maximumLength: 300
                    text: reports.question
                    onTextEdited: reports.question = text
                    Accessible.name: reports.words.ask
                }
                Text {
                    Layout.alignment: Qt.AlignRight
                    text: reports.question.length + " / 300"
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: Theme.colors.inkMuted
                }
                Btn {
                    objectName: "report-add"
                    label: reports.words.add
                    enabled: !reports.busy
                    press: function() { reports.ask() }
                }
            }
        }
    }
}
