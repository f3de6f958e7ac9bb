import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Menu

// The other times of a hold: the sheet of four choices, then the time or the day picker. Closing any of
// them without a choice changes nothing.
Item {
    id: root
    property var words: ({})
    property MenuAvailabilityPageState state: null
    // Where the snack bars of the change open.
    property Item context: null
    property string keyBase: ""

    function open() {
        sheet.open()
    }

    component Choice: Tile {
        id: choice
        property string value: ""
        width: parent ? parent.width : 0
        tap: function() { sheet.finish(choice.value) }
    }

    BottomSheet {
        id: sheet
        maxWidth: 560
        onDone: value => {
            if (!root.state || value === undefined)
                return
            if (value === "today")
                root.state.soldOut(root.keyBase, root.context)
            else if (value === "off")
                root.state.offUntilBack(root.keyBase, root.context)
            else if (value === "time")
                timePicker.start()
            else if (value === "date")
                datePicker.start()
        }
        Text {
            objectName: "hold-sheet-title"
            x: 20
            width: parent.width - 40
            bottomPadding: 8
            text: root.state ? root.state.nameOf(root.keyBase) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(18)
        }
        Choice {
            objectName: "off-today"
            value: "today"
            title: root.words.today || ""
            subtitle: root.words.todayNote || ""
        }
        Choice {
            objectName: "off-time"
            value: "time"
            title: root.words.time || ""
            subtitle: root.words.timeNote || ""
        }
        Choice {
            objectName: "off-date"
            value: "date"
            title: root.words.date || ""
            subtitle: root.words.dateNote || ""
        }
        Choice {
            objectName: "off-off"
            value: "off"
            title: root.words.off || ""
            noDivider: true
        }
    }

    component PickerFrame: Popup {
        id: frame
        default property alias body: pickerColumn.data
        property string help: ""
        signal picked()
        parent: T.Overlay.overlay
        modal: true
        focus: true
        anchors.centerIn: parent
        width: Math.min(360, parent ? parent.width - 32 : 360)
        padding: 20
        background: Rectangle {
            color: Theme.colors.surface
            radius: 12
            border.width: 1
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            spacing: 12
            LayoutMirroring.enabled: root.LayoutMirroring.enabled
            LayoutMirroring.childrenInherit: true
            Text {
                Layout.fillWidth: true
                text: frame.help
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            ColumnLayout {
                id: pickerColumn
                Layout.fillWidth: true
                spacing: 8
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Btn {
                    objectName: frame.objectName + "-cancel"
                    kind: "ghost"
                    label: root.words.cancel || ""
                    press: function() { frame.close() }
                }
                Btn {
                    objectName: frame.objectName + "-pick"
                    kind: "primary"
                    label: root.words.pick || ""
                    press: function() { frame.close(); frame.picked() }
                }
            }
        }
    }

    PickerFrame {
        id: timePicker
        objectName: "menu-time"
        help: root.words.backAt || ""
        property var hours: []
        property var minutes: []
        property int hour: 0
        property int minute: 0
        function pad(n) { return (n < 10 ? "0" : "") + n }
        function start() {
            const first = root.state.timeStart()
            const hours = []
            for (let h = 0; h < 24; ++h)
                hours.push({ value: h, label: pad(h) })
            const minutes = []
            for (let m = 0; m < 60; m += 5)
                minutes.push({ value: m, label: pad(m) })
            timePicker.hours = hours
            timePicker.minutes = minutes
            timePicker.hour = first.hour
            timePicker.minute = first.minute
            timePicker.open()
        }
        onPicked: root.state.untilTime(root.keyBase, timePicker.hour, timePicker.minute, root.context)
        RowLayout {
            Layout.fillWidth: true
            // Times read left to right in either direction.
            LayoutMirroring.enabled: false
            spacing: 8
            Dropdown {
                objectName: "menu-time-hour"
                Layout.fillWidth: true
                items: timePicker.hours
                value: timePicker.hour
                change: function(h) { timePicker.hour = h }
            }
            Text {
                text: ":"
                color: Theme.colors.ink
                font.pointSize: 15 * Theme.pt
            }
            Dropdown {
                objectName: "menu-time-minute"
                Layout.fillWidth: true
                items: timePicker.minutes
                value: timePicker.minute
                change: function(m) { timePicker.minute = m }
            }
        }
    }

    PickerFrame {
        id: datePicker
        objectName: "menu-date"
        help: root.words.backOnDay || ""
        property var days: []
        property string day: ""
        function start() {
            datePicker.days = root.state.dayChoices()
            datePicker.day = datePicker.days.length > 0 ? datePicker.days[0].value : ""
            datePicker.open()
        }
        onPicked: root.state.untilDay(root.keyBase, datePicker.day, root.context)
        Dropdown {
            objectName: "menu-date-day"
            Layout.fillWidth: true
            items: datePicker.days
            value: datePicker.day
            change: function(d) { datePicker.day = d }
        }
    }
}
