import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Deliveries
import Brenvik.Push
import Brenvik.Sections

// A section's orders and bookings: the top bar with the business, the section's label and refresh, then
// each app's tabs, summary, groups of order cards and bookings, then the footer. Everything it shows
// comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    property string section: "manager"
    property bool bookingsOnly: false
    // Shown after everything else.
    property Component footer: null
    // The page host it stands on (HubPages), given by the hub page; null: no receipt capture page to open.
    property var pages: null
    // The print station running above the page on this device; null: the orders have no print button.
    property var printStation: null
    readonly property SectionHomeState model: SectionHomeState {
        id: page
        session: root.session
        wording: root.wording
        section: root.section
        bookingsOnly: root.bookingsOnly
        contentWidth: Math.min(root.width - 32, 960)
        dialogHost: root
        onSnack: text => Kit.showSnack(root, text)
    }
    readonly property var view: page.view
    // Given no height, it is as tall as its rows.
    implicitHeight: list.contentHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 8
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    // A header line of a group: its icon and bold title with the count.
    component GroupHeader: RowLayout {
        id: header
        property var row: ({})
        spacing: 6
        Icon {
            name: header.row.icon || ""
            color: header.row.red === true ? Theme.colors.redInk : Theme.colors.inkMuted
            size: 18
        }
        Text {
            objectName: header.row.key || ""
            text: header.row.title || ""
            textFormat: Text.PlainText
            color: header.row.red === true ? Theme.colors.redInk : Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            font.weight: Font.Bold
        }
        Item {
            Layout.fillWidth: true
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.rows
        spacing: 12
        cacheBuffer: 400
        readonly property real bodyWidth: Math.min(list.width - 32, 960)
        readonly property real bodyX: Math.max(16, (list.width - list.bodyWidth) / 2)

        header: ColumnLayout {
            x: list.bodyX
            width: list.bodyWidth
            spacing: 14
            // The manager decides here whether this device rings for orders.
            Loader {
                objectName: "section-device-alerts"
                Layout.fillWidth: true
                Layout.topMargin: 12
                active: root.section === "manager"
                // The switch's own visibility follows this one, so ask its state.
                visible: active && item !== null && item.model.hasDevice
                sourceComponent: DeviceOrderAlertsSwitch {
                    session: root.session
                    wording: root.wording
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 10
                Icon {
                    name: root.view.icon || ""
                    color: Theme.colors.amberInk
                    size: 24
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "section-business"
                        Layout.fillWidth: true
                        text: root.view.business || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font: Theme.titleFont(19)
                    }
                    Muted {
                        objectName: "section-label"
                        visible: (root.view.label || "") !== ""
                        Layout.fillWidth: true
                        text: root.view.label || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                Btn {
                    id: refreshButton
                    objectName: "section-refresh"
                    kind: "ghost"
                    iconName: "refresh"
                    Accessible.name: root.view.refreshLabel || ""
                    ToolTip.visible: refreshButton.hovered
                    ToolTip.text: root.view.refreshLabel || ""
                    press: function() { page.refresh() }
                }
            }
            Line {
                objectName: "section-error"
                visible: (root.view.error || "") !== ""
                text: root.view.error || ""
                color: Theme.colors.redInk
            }
            AddFromReceiptButton {
                Layout.fillWidth: true
                session: root.session
                wording: root.wording
                pages: root.pages
                done: function() { page.refresh() }
            }
            Skeleton {
                objectName: "section-loading"
                visible: root.view.skeleton === true
                Layout.fillWidth: true
                Layout.preferredHeight: 288
                layout: Skeleton.List
            }
            Line {
                objectName: "section-nothing"
                visible: (root.view.nothing || "") !== ""
                text: root.view.nothing || ""
                color: Theme.colors.inkMuted
            }
            Item {
                Layout.preferredHeight: 2
            }
        }

        delegate: Loader {
            id: line
            required property string kind
            required property var row
            x: list.bodyX
            width: list.bodyWidth
            sourceComponent: line.kind === "card" ? cardRow
                           : line.kind === "header" ? headerRow
                           : line.kind === "cells" ? cellsRow
                           : line.kind === "heading" ? headingRow
                           : line.kind === "loading" ? loadingRow
                           : line.kind === "tabs" ? tabsRow
                           : line.kind === "summary" ? summaryRow
                           : line.kind === "empty" ? emptyRow
                           : line.kind === "bookings" ? bookingsRow
                           : line.kind === "noBookings" ? noBookingsRow : null
            readonly property var r: line.row

            Component {
                id: cardRow
                OrderCard {
                    card: line.r
                    home: page
                    texts: root.view
                    printStation: root.printStation
                }
            }
            Component {
                id: headerRow
                GroupHeader {
                    row: line.r
                }
            }
            Component {
                id: cellsRow
                Row {
                    spacing: 16
                    Repeater {
                        model: line.r.cells || []
                        Loader {
                            id: cell
                            required property var modelData
                            width: (line.width - 16 * ((line.r.cells || []).length - 1)) / Math.max(1, (line.r.cells || []).length)
                            sourceComponent: cell.modelData.kind === "card" ? cellCard
                                           : cell.modelData.kind === "header" ? cellHeader : null
                            Component {
                                id: cellCard
                                OrderCard {
                                    card: cell.modelData.row
                                    home: page
                                    texts: root.view
                                    printStation: root.printStation
                                }
                            }
                            Component {
                                id: cellHeader
                                GroupHeader {
                                    row: cell.modelData.row
                                }
                            }
                        }
                    }
                }
            }
            Component {
                id: headingRow
                Text {
                    text: line.r.heading || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
            }
            Component {
                id: loadingRow
                Skeleton {
                    height: 288
                    layout: Skeleton.List
                }
            }
            Component {
                id: tabsRow
                Row {
                    spacing: 8
                    Btn {
                        objectName: "orders-tab-deliveries"
                        kind: line.r.showTables === true ? "normal" : "primary"
                        small: true
                        label: line.r.deliveriesLabel || ""
                        Accessible.checked: line.r.showTables !== true
                        press: function() { page.chooseTables(false) }
                    }
                    Btn {
                        objectName: "orders-tab-tables"
                        kind: line.r.showTables === true ? "primary" : "normal"
                        small: true
                        label: line.r.tablesLabel || ""
                        Accessible.checked: line.r.showTables === true
                        press: function() { page.chooseTables(true) }
                    }
                }
            }
            Component {
                id: summaryRow
                Muted {
                    objectName: line.r.summaryKey || ""
                    text: line.r.summary || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Component {
                id: emptyRow
                EmptyState {
                    icon: "receipt_long"
                    title: line.r.emptyTitle || ""
                    text: line.r.emptyText || ""
                }
            }
            Component {
                id: bookingsRow
                Text {
                    objectName: line.r.bookingsKey || ""
                    text: line.r.bookingsTitle || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 15 * Theme.pt
                    font.weight: Font.Bold
                }
            }
            Component {
                id: noBookingsRow
                EmptyState {
                    icon: "event"
                    title: line.r.noBookings || ""
                    text: line.r.noBookingsText || ""
                }
            }
        }

        footer: Loader {
            x: list.bodyX
            width: list.bodyWidth
            active: root.footer !== null
            sourceComponent: root.footer
        }
    }

    AssignDriverSheet {
        home: page
    }
    EvidenceDialog {
        home: page
    }
}
