import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// A month of days to choose one from, between `first` and `last`; a tap on a day picks it and closes.
Popup {
    id: root
    property string wording: "en"
    property var words: ({})
    property date first: new Date(2020, 0, 1)
    property date last: new Date()
    property date selected: new Date()
    property int shownYear: selected.getFullYear()
    property int shownMonth: selected.getMonth()
    signal picked(date day)
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    padding: 12
    width: 320

    function dayNumber(d) { return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate() }
    function openAt(day) {
        root.selected = day
        root.shownYear = day.getFullYear()
        root.shownMonth = day.getMonth()
        root.open()
    }
    function move(months) {
        const index = root.shownYear * 12 + root.shownMonth + months
        const earliest = root.first.getFullYear() * 12 + root.first.getMonth()
        const latest = root.last.getFullYear() * 12 + root.last.getMonth()
        if (index < earliest || index > latest)
            return
        root.shownYear = Math.floor(index / 12)
        root.shownMonth = index % 12
    }

    background: Rectangle {
        radius: 8
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Btn {
                objectName: "pay-day-previous"
                kind: "ghost"
                small: true
                label: "‹"
                Accessible.name: root.words.previousMonth || ""
                press: () => root.move(-1)
            }
            Text {
                objectName: "pay-day-month"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: grid.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
            }
            Btn {
                objectName: "pay-day-next"
                kind: "ghost"
                small: true
                label: "›"
                Accessible.name: root.words.nextMonth || ""
                press: () => root.move(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: grid.locale
        }
        MonthGrid {
            id: grid
            Layout.fillWidth: true
            year: root.shownYear
            month: root.shownMonth
            locale: Qt.locale("en_GB")
            delegate: Rectangle {
                required property var model
                readonly property int number: root.dayNumber(model.date)
                readonly property bool allowed: number >= root.dayNumber(root.first) && number <= root.dayNumber(root.last)
                readonly property bool chosen: number === root.dayNumber(root.selected)
                objectName: "pay-day-" + model.year + "-" + (model.month + 1) + "-" + model.day
                implicitWidth: 36
                implicitHeight: 32
                radius: 4
                color: chosen ? Theme.accent.accentPrimary : "transparent"
                opacity: model.month === grid.month ? (allowed ? 1 : 0.35) : 0.15
                Text {
                    anchors.centerIn: parent
                    text: model.day
                    textFormat: Text.PlainText
                    color: parent.chosen ? Theme.accent.accentOnPrimary : Theme.colors.ink
                    font.family: Theme.plex
                }
                TapHandler {
                    enabled: parent.allowed && parent.model.month === grid.month
                    onTapped: {
                        root.close()
                        root.picked(parent.model.date)
                    }
                }
            }
        }
        Btn {
            objectName: "pay-day-cancel"
            Layout.alignment: Qt.AlignRight
            kind: "ghost"
            label: root.words.cancel || ""
            press: () => root.close()
        }
    }
}
