import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The order alert settings over a record given as its map ("ring", "platformAcceptMinutes"): the ring
// switch and the time within which orders must be accepted. It sends nothing: every change hands a changed
// copy of the map to `change`.
ColumnLayout {
    id: root
    property var alerts: ({})
    property var change: null
    property string wording: "en"
    readonly property var words: texts.words
    spacing: 10

    OrderAlertsFormState {
        id: texts
        wording: root.wording
        alerts: root.alerts || ({})
    }

    DetailsToggle {
        objectName: "alerts-ring"
        Layout.fillWidth: true
        icon: "notifications_active"
        title: root.words.ring || ""
        line: root.words.ringLine || ""
        value: root.alerts ? root.alerts.ring === true : false
        change: v => {
            if (typeof root.change !== "function")
                return
            const copy = Object.assign({}, root.alerts)
            copy.ring = v
            root.change(copy)
        }
    }
    RowLayout {
        objectName: "alerts-time-to-answer"
        Layout.fillWidth: true
        spacing: 8
        Icon { name: "timer"; size: 18; color: Theme.colors.inkMuted; Layout.alignment: Qt.AlignTop }
        Muted {
            Layout.fillWidth: true
            text: root.words.timeToAnswer || ""
            size: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
