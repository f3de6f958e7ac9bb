import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Calls

// Every call the assistant answered, placed or ran as a test; the two call settings and what callers left
// above. The list makes only the rows in sight.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    readonly property alias rows: rows
    objectName: "calls-page"

    CallsPageModel {
        id: page
        model: root.model
    }
    Rows {
        id: rows
        model: root.model
        table: "calls"
        where: page.where
        args: page.args
    }

    ListView {
        id: list
        objectName: "calls-list"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        model: rows
        // Until the person scrolls, the page stays at its top while the blocks above the list fill in.
        property bool scrolled: false
        onMovementStarted: list.scrolled = true
        header: Item {
            width: list.width
            implicitHeight: head.implicitHeight + 24
            onImplicitHeightChanged: if (!list.scrolled) list.positionViewAtBeginning()
            ColumnLayout {
                id: head
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 20
                PageHead {
                    Layout.fillWidth: true
                    title: "Calls"
                    subtitle: "Every call is kept on this computer only."
                }
                LiveCallsPanel {
                    objectName: "calls-live"
                    Layout.fillWidth: true
                    model: root.model
                    showWhenIdle: true
                }
                Panel {
                    objectName: "call-settings"
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 10
                        SwitchRow {
                            objectName: "record-calls"
                            Layout.fillWidth: true
                            label: "Record calls"
                            value: page.recordCalls
                            change: on => page.setRecord(on)
                        }
                        Muted {
                            Layout.fillWidth: true
                            text: "Both sides of each phone call, kept on this computer. Callers hear “This call may be recorded.” at the start."
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            Text {
                                Layout.fillWidth: true
                                text: "Calls at the same time"
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 14 * Theme.pt
                            }
                            Dropdown {
                                objectName: "calls-at-once"
                                Accessible.name: "Calls at the same time"
                                value: page.lineValue
                                items: page.lineItems
                                change: count => page.chooseLines(count)
                            }
                        }
                        Muted {
                            Layout.fillWidth: true
                            text: "Each call is heard, answered and spoken at the same time as the others, not one after another. Set it to what this computer can take; more calls are still answered, just more slowly."
                        }
                    }
                }
                RequestsSection {
                    Layout.fillWidth: true
                    model: root.model
                }
                Segmented {
                    objectName: "calls-filter"
                    value: page.filter
                    items: page.filterItems
                    change: value => page.setFilter(value)
                }
                Slot {
                    objectName: "calls.tests"
                    Layout.fillWidth: true
                    key: page.showTestsSlot ? "calls.tests" : ""
                    model: root.model
                }
                Item {
                    // Until the rows arrive, and when they could not be read: an empty gap.
                    objectName: "calls-gap"
                    visible: !rows.loaded
                    Layout.preferredHeight: 60
                    Layout.fillWidth: true
                }
                Panel {
                    objectName: "calls-heading-panel"
                    visible: rows.loaded
                    Layout.fillWidth: true
                    Layout.bottomMargin: rows.count > 0 ? -20 : 0
                    hInset: 20
                    vInset: 14
                    Text {
                        objectName: "calls-heading"
                        text: page.heading(rows.count)
                        color: Theme.colors.ink
                        font.family: Theme.bricolage
                        font.pointSize: 17 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        delegate: CallTile {
            id: tileItem
            required property var row
            required property int index
            x: 24
            width: list.width - 48
            tile: page.tile(tileItem.row, tileItem.index === rows.count - 1)
            open: () => page.openDetail(tileItem, tileItem.row)
            Rectangle {
                z: -1
                anchors.fill: parent
                color: Theme.colors.surface
            }
        }
        footer: Item {
            width: list.width
            implicitHeight: empty.visible ? empty.implicitHeight + 24 : 24
            EmptyState {
                id: empty
                objectName: "calls-empty"
                visible: rows.loaded && rows.count === 0
                x: 24
                width: parent.width - 48
                icon: "call"
                title: "Nothing here yet"
                text: "Calls appear as soon as Duz answers or makes one."
            }
        }
    }
}
