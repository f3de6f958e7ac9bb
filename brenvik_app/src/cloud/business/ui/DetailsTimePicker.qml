import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The time picker: an hour and a minute, chosen with "OK"; closing it otherwise chooses nothing.
Popup {
    id: root
    property int hour: 0
    property int minute: 0
    property string okLabel: "OK"
    signal picked(int hour, int minute)
    modal: true
    x: ((parent ? parent.width : 0) - width) / 2
    padding: 16
    background: Rectangle { color: Theme.colors.surface; radius: 12; border.color: Theme.colors.lineColor }

    function pad(n) { return (n < 10 ? "0" : "") + n }
    function start(h, m) {
        hourBox.currentIndex = h
        minuteBox.currentIndex = m
        open()
    }

    contentItem: ColumnLayout {
        spacing: 12
        LayoutMirroring.enabled: false
        RowLayout {
            spacing: 8
            ComboBox {
                id: hourBox
                objectName: "time-hour"
                model: Array.from({ length: 24 }, (_, i) => root.pad(i))
            }
            Text { text: ":"; color: Theme.colors.ink; font.family: Theme.plex }
            ComboBox {
                id: minuteBox
                objectName: "time-minute"
                model: Array.from({ length: 60 }, (_, i) => root.pad(i))
            }
        }
        Btn {
            objectName: "time-ok"
            Layout.fillWidth: true
            kind: "primary"
            label: root.okLabel
            press: () => { root.close(); root.picked(hourBox.currentIndex, minuteBox.currentIndex) }
        }
    }
}
