import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme

// A month of days to choose one from, between `first` and `last` (days as "yyyy-MM-dd"); a tap on a day
// hands it to `pick` and closes. The editor's state decides the bounds and what a picked day means.
Popup {
    id: root
    property var words: ({})
    property string first: ""
    property string shown: ""
    property string last: ""
    // Receives the picked day as "yyyy-MM-dd"; `dismissed` is called when the popup closes without one.
    property var pick: null
    property var dismissed: null
    property int shownYear: 2000
    property int shownMonth: 0
    property bool _picked: false
    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 12
    width: 320

    function number(text) { return Number(text.replace(/-/g, "")) }
    function dayText(d) {
        return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0")
    }
    function show(firstDay, shownDay, lastDay) {
        root.first = firstDay
        root.shown = shownDay
        root.last = lastDay
        root.shownYear = Number(root.shown.substring(0, 4))
        root.shownMonth = Number(root.shown.substring(5, 7)) - 1
        root._picked = false
        root.open()
    }
    function move(months) {
        const index = root.shownYear * 12 + root.shownMonth + months
        const earliest = Number(root.first.substring(0, 4)) * 12 + Number(root.first.substring(5, 7)) - 1
        const latest = Number(root.last.substring(0, 4)) * 12 + Number(root.last.substring(5, 7)) - 1
        if (index < earliest || index > latest)
            return
        root.shownYear = Math.floor(index / 12)
        root.shownMonth = index % 12
    }
    onClosed: {
        if (!root._picked && typeof root.dismissed === "function")
            root.dismissed()
    }

    background: Rectangle {
        radius: 8
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }

    contentItem: ColumnLayout {
        spacing: 8
        LayoutMirroring.enabled: false
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "rule-day-previous"
                flat: true
                text: "‹"
                Accessible.name: root.words.previousMonth || ""
                onClicked: root.move(-1)
            }
            Text {
                objectName: "rule-day-month"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: grid.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.weight: Font.DemiBold
            }
            Button {
                objectName: "rule-day-next"
                flat: true
                text: "›"
                Accessible.name: root.words.nextMonth || ""
                onClicked: root.move(1)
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
                readonly property string day: root.dayText(model.date)
                readonly property bool allowed: root.number(day) >= root.number(root.first)
                                                && root.number(day) <= root.number(root.last)
                readonly property bool chosen: day === root.shown
                objectName: "rule-day-" + day
                implicitWidth: 36
                implicitHeight: 32
                radius: 4
                color: chosen ? Theme.accent.accentPrimary : "transparent"
                opacity: model.month === grid.month ? (allowed ? 1 : 0.35) : 0.15
                Text {
                    anchors.centerIn: parent
                    text: parent.model.day
                    textFormat: Text.PlainText
                    color: parent.chosen ? Theme.accent.accentOnPrimary : Theme.colors.ink
                    font.family: Theme.plex
                }
                TapHandler {
                    enabled: parent.allowed && parent.model.month === grid.month
                    onTapped: {
                        root._picked = true
                        root.close()
                        if (typeof root.pick === "function")
                            root.pick(parent.day)
                    }
                }
            }
        }
        Button {
            objectName: "rule-day-cancel"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: root.words.cancel || ""
            onClicked: root.close()
        }
    }
}
