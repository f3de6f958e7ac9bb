import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One field's hours side by side: the product's and Google's text per row, differing rows marked when the
// rows say so. Cells holding only times read left to right in either direction.
Item {
    id: root
    // [{label, brenvik, google, marked, labelLtr, brenvikLtr, googleLtr}] (GoogleHoursCompare::model).
    property var rows: []
    // {productName, google, noClosedDays} in the wording.
    property var words: ({})
    property bool rtl: false
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    implicitWidth: 520
    implicitHeight: root.rows.length > 0 ? table.implicitHeight : empty.implicitHeight

    component Cell: Text {
        property bool ltr: false
        property string value: ""
        // A time list is isolated left to right; everything else follows the surrounding direction.
        text: ltr ? "\u2066" + value + "\u2069" : value
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignVCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        LayoutMirroring.enabled: false
        horizontalAlignment: root.rtl ? Text.AlignRight : Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 13 * Theme.pt
    }

    Text {
        id: empty
        objectName: "google-hours-no-rows"
        visible: root.rows.length === 0
        width: root.width
        text: root.words.noClosedDays || ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.inkMuted
        font.family: root.family
        font.pointSize: 13 * Theme.pt
    }

    ColumnLayout {
        id: table
        visible: root.rows.length > 0
        width: Math.min(root.width, 520)
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 12
            Item { Layout.preferredWidth: labels.width; implicitHeight: 1 }
            Repeater {
                model: [root.words.productName || "", root.words.google || ""]
                Text {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.inkMuted
                    font.family: root.family
                    font.pointSize: 12.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
        }
        // The first column takes the width of its widest label.
        Item {
            id: labels
            visible: false
            width: {
                let widest = 0
                for (let i = 0; i < measures.count; ++i)
                    widest = Math.max(widest, measures.itemAt(i).implicitWidth)
                return widest
            }
            Repeater {
                id: measures
                model: root.rows
                Text {
                    text: modelData.label
                    font.family: root.family
                    font.pointSize: 13 * Theme.pt
                    font.weight: Font.DemiBold
                }
            }
        }
        Repeater {
            model: root.rows
            Rectangle {
                id: tableRow
                objectName: "google-hours-row-" + modelData.label
                property bool marked: modelData.marked
                Layout.fillWidth: true
                implicitHeight: cells.implicitHeight + 10
                radius: 8
                color: marked ? Theme.colors.amberSoft : "transparent"
                RowLayout {
                    id: cells
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 12
                    Cell {
                        Layout.fillWidth: false
                        Layout.preferredWidth: labels.width
                        ltr: modelData.labelLtr
                        value: modelData.label
                        font.weight: Font.DemiBold
                    }
                    Cell {
                        objectName: "google-hours-brenvik"
                        ltr: modelData.brenvikLtr
                        value: modelData.brenvik
                    }
                    Cell {
                        objectName: "google-hours-google"
                        ltr: modelData.googleLtr
                        value: modelData.google
                        color: tableRow.marked ? Theme.colors.amberInk : Theme.colors.ink
                        font.weight: tableRow.marked ? Font.Bold : Font.Normal
                    }
                }
            }
        }
    }
}
