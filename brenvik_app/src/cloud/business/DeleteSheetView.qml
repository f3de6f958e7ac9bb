import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The record deletion sheet's content: the list, the filter choices, the engine's count of what would go
// and the delete button. The opener puts it in a bottom sheet and closes it on closeRequested.
Flickable {
    id: root
    property alias engine: sheetState.engine
    property alias lists: sheetState.lists
    property string wording: "en"
    property real keyboardHeight: 0
    readonly property DeleteSheetState viewState: sheetState
    readonly property bool rtl: root.wording === "fa" || root.wording === "faDigits"
    signal closeRequested(bool deleted)
    contentHeight: column.implicitHeight + 20 + root.keyboardHeight + 20
    clip: true
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    Component.onCompleted: sheetState.start()

    DeleteSheetState {
        id: sheetState
        wording: root.wording
        onCloseRequested: deleted => root.closeRequested(deleted)
        onRangeWanted: (first, last, start, end) => {
            rangeDialog.first = first
            rangeDialog.last = last
            rangeDialog.startText = start.getTime ? Qt.formatDate(start, "yyyy-MM-dd") : ""
            rangeDialog.endText = end.getTime ? Qt.formatDate(end, "yyyy-MM-dd") : ""
            rangeDialog.open()
        }
    }
    component ChoiceRow: RowLayout {
        id: row
        property string label: ""
        property string key: ""
        property var items: []
        property var value
        property var change: null
        Layout.fillWidth: true
        spacing: 10
        Text {
            Layout.preferredWidth: 90
            text: row.label
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 13 * Theme.pt
        }
        Dropdown {
            objectName: row.key
            Layout.fillWidth: true
            items: row.items
            value: row.value
            change: row.change
            Accessible.name: row.label
        }
    }
    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12
        Text {
            Layout.fillWidth: true
            text: sheetState.texts.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Segmented {
            objectName: "delete-list"
            visible: sheetState.lists.length > 1
            items: sheetState.listOptions
            value: sheetState.list
            change: v => sheetState.chooseList(v)
        }
        ChoiceRow {
            key: "delete-when"
            label: sheetState.texts.when
            items: sheetState.whenOptions
            value: sheetState.when
            change: v => sheetState.chooseWhen(v)
        }
        ChoiceRow {
            key: "delete-payment"
            visible: sheetState.orderChoices
            label: sheetState.texts.payment
            items: sheetState.paymentOptions
            value: sheetState.payment
            change: v => sheetState.choose("payment", v)
        }
        ChoiceRow {
            key: "delete-fulfilment"
            visible: sheetState.orderChoices
            label: sheetState.texts.fulfilment
            items: sheetState.fulfilmentOptions
            value: sheetState.fulfilment
            change: v => sheetState.choose("fulfilment", v)
        }
        ChoiceRow {
            key: "delete-source"
            visible: sheetState.orderChoices
            label: sheetState.texts.source
            items: sheetState.sourceOptions
            value: sheetState.source
            change: v => sheetState.choose("source", v)
        }
        ChoiceRow {
            key: "delete-status"
            visible: sheetState.statusChoice
            label: sheetState.texts.status
            items: sheetState.statusOptions
            value: sheetState.status
            change: v => sheetState.choose("status", v)
        }
        // The summary beside the button. Laid out by hand: a row layout sizes a wrapping text from a stale
        // width, which pushed the button out of the row in Persian.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(summaryText.implicitHeight, goButton.implicitHeight)
            Text {
                id: summaryText
                objectName: sheetState.counting ? "delete-counting" : "delete-summary"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - goButton.width - 12)
                text: sheetState.summary
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: sheetState.counting ? Theme.colors.inkMuted
                     : sheetState.error !== "" ? Theme.colors.redInk : Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                id: goButton
                objectName: "delete-go"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "danger"
                iconName: "delete"
                label: sheetState.goLabel
                enabled: sheetState.canDelete
                press: () => sheetState.deleteChosen(root)
            }
        }
        Btn {
            objectName: "delete-retry"
            visible: sheetState.error !== ""
            kind: "ghost"
            label: sheetState.texts.retry
            press: () => sheetState.retry()
        }
        Muted {
            Layout.fillWidth: true
            text: sheetState.texts.note
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
    }
    // The range of days: typed as YYYY-MM-DD within the sheet's bounds.
    Dialog {
        id: rangeDialog
        objectName: "delete-range"
        property date first
        property date last
        property string startText: ""
        property string endText: ""
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Ok | Dialog.Cancel
        ColumnLayout {
            TextField {
                objectName: "delete-range-from"
                text: rangeDialog.startText
                placeholderText: Qt.formatDate(rangeDialog.first, "yyyy-MM-dd")
                onTextChanged: rangeDialog.startText = text
            }
            TextField {
                objectName: "delete-range-to"
                text: rangeDialog.endText
                placeholderText: Qt.formatDate(rangeDialog.last, "yyyy-MM-dd")
                onTextChanged: rangeDialog.endText = text
            }
        }
        onAccepted: sheetState.chooseRangeText(rangeDialog.startText, rangeDialog.endText)
    }
}
