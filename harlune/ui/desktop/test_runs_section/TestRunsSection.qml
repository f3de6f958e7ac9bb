import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// The test runs on the Calls page's Tests tab: what starts or stops a batch, the calls of the batch that
// runs, and the graded results of every batch with their pass rates and filters.
ColumnLayout {
    id: root
    property QtObject model: null
    readonly property alias section: vm
    objectName: "test-runs-section"
    spacing: 16

    TestRunsSectionModel {
        id: vm
        model: root.model
    }

    Panel {
        objectName: "test-runs-header"
        Layout.fillWidth: true
        RowLayout {
            spacing: 12
            Icon {
                name: "science"
                size: 22
                color: Theme.colors.ink
                Layout.alignment: Qt.AlignVCenter
            }
            Muted {
                objectName: "test-runs-status"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: vm.statusText
                maximumLineCount: 4
            }
            Btn {
                objectName: "test-runs-call"
                visible: !vm.running
                label: "Run a test call"
                press: () => vm.openTestCall(root)
            }
            Btn {
                objectName: "test-runs-scenarios"
                visible: !vm.running
                kind: "primary"
                label: "Run test scenarios"
                press: () => vm.openRunScenarios(root)
            }
            Btn {
                objectName: "test-runs-stop"
                visible: vm.running
                kind: "danger"
                label: "Stop"
                press: () => vm.stop()
            }
        }
    }

    // Only while there are results; the panel polls the lanes' files for as long as it exists.
    Loader {
        objectName: "test-runs-live"
        Layout.fillWidth: true
        active: vm.hasResults
        visible: active && item !== null && item.implicitHeight > 0
        sourceComponent: LiveTestPanel {
            model: root.model
        }
    }

    Panel {
        objectName: "test-runs-summary"
        visible: vm.hasResults
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "test-runs-heading"
                    text: vm.heading
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                }
                Pill {
                    objectName: "test-runs-rate"
                    label: vm.rateText
                    tone: vm.rateTone
                }
                Item {
                    Layout.fillWidth: true
                }
                Muted {
                    objectName: "test-runs-calls"
                    mono: true
                    wrapMode: Text.NoWrap
                    text: vm.phoneCallsText
                }
            }
            Flow {
                objectName: "test-runs-apps"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: vm.appChips
                    delegate: Pill {
                        id: chip
                        required property var modelData
                        objectName: "test-runs-app-" + chip.modelData.app
                        label: chip.modelData.label
                        tone: chip.modelData.tone
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: vm.tapApp(chip.modelData.app)
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        visible: vm.hasResults
        Layout.fillWidth: true
        spacing: 12
        Segmented {
            objectName: "test-runs-filter"
            value: vm.resultFilter
            items: vm.resultFilters
            change: value => vm.setResultFilter(value)
        }
        Btn {
            objectName: "test-runs-showing"
            visible: vm.showingText !== ""
            label: vm.showingText
            press: () => vm.clearAppFilter()
        }
        Item {
            Layout.fillWidth: true
        }
    }

    Section {
        objectName: "test-runs-list"
        visible: vm.hasResults
        Layout.fillWidth: true
        title: vm.listTitle
        Repeater {
            id: tiles
            model: vm.tiles
            delegate: ResultTile {
                required property var item
                required property string key
                required property int index
                result: item
                noDivider: index === tiles.count - 1
                tap: () => vm.openResult(root, key)
            }
        }
        Item {
            visible: vm.canShowMore
            implicitHeight: more.implicitHeight + 24
            Btn {
                id: more
                objectName: "test-runs-more"
                anchors.centerIn: parent
                label: "Show more"
                press: () => vm.showMore()
            }
        }
    }

    Panel {
        objectName: "test-runs-empty"
        visible: !vm.hasResults
        Layout.fillWidth: true
        EmptyState {
            icon: "science"
            title: "No test scenarios yet"
            text: "Results of the phone-call scenarios (app/test/scenarios) show up here, live."
        }
    }
}
