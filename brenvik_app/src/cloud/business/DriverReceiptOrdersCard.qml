import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The orders kept from drivers' receipt scans: totals per platform, the latest orders with, where allowed,
// the correction of an order's platform, and the platform filter. Nothing shows for a business without
// such orders while no filter is set.
Rectangle {
    id: root
    property var session: null
    property string tenant: ""
    property string wording: "en"
    property bool canCorrect: false
    readonly property alias panelState: panel
    visible: panel.shown
    radius: 14
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.lineColor
    implicitHeight: panel.shown ? body.implicitHeight + 32 : 0

    DriverReceiptOrdersPanel {
        id: panel
        wording: root.wording
        canCorrect: root.canCorrect
        session: root.session
        tenant: root.tenant
    }

    ColumnLayout {
        id: body
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: panel.words.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.bold: true
                color: Theme.colors.ink
            }
            Btn {
                objectName: "receipt-orders-refresh"
                iconName: "refresh"
                kind: "ghost"
                small: true
                enabled: !panel.loading
                Accessible.name: panel.words.refresh
                press: function() { panel.load() }
            }
        }
        Text {
            Layout.fillWidth: true
            text: panel.words.line
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.colors.inkMuted
        }
        Dropdown {
            objectName: "receipt-orders-filter"
            Layout.fillWidth: true
            enabled: !panel.loading
            items: panel.filterItems
            value: panel.filter
            change: function(value) { panel.choosePlatform(value) }
        }
        Text {
            objectName: "receipt-orders-error"
            visible: panel.error !== ""
            Layout.fillWidth: true
            text: panel.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
        }
        ProgressBar {
            visible: panel.loading
            Layout.fillWidth: true
            indeterminate: true
        }
        Repeater {
            model: panel.reportLines
            Text {
                required property var modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                color: Theme.colors.ink
            }
        }
        Repeater {
            model: panel.rows
            RowLayout {
                id: row
                required property var modelData
                objectName: modelData.key
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Theme.colors.inkMuted
                    }
                }
                Dropdown {
                    objectName: "correct-" + row.modelData.id
                    visible: panel.canCorrect
                    enabled: !panel.loading
                    implicitWidth: 150
                    items: panel.correctionItems
                    Accessible.name: panel.words.correct
                    change: function(value) { panel.correctPlatform(row.modelData.id, value) }
                }
            }
        }
        Text {
            visible: panel.emptyText !== ""
            text: panel.emptyText
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
        }
        Text {
            visible: panel.latestNote !== ""
            Layout.fillWidth: true
            text: panel.latestNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.colors.inkMuted
        }
    }
}
