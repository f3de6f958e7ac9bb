import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The order alert settings over a form state: the ring switch and the time to answer, and when the form is
// detailed also booking approval, the reminder and the alert calls with their numbers. It keeps nothing:
// every control reports to the state, which hands a changed record to its owner. A form that is not
// editable shows the values with every control disabled.
ColumnLayout {
    id: root
    property OrderAlertsFormState form: null
    readonly property var words: root.form ? root.form.words : ({})
    readonly property bool active: root.form !== null && root.form.editable
    readonly property bool detailed: root.form !== null && root.form.detailed
    spacing: 10

    OrderAlertsToggle {
        objectName: "alerts-ring"
        Layout.fillWidth: true
        icon: "notifications_active"
        title: root.words.ring || ""
        line: root.words.ringLine || ""
        value: root.form ? root.form.ring : false
        active: root.active
        change: v => root.form.setRing(v)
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
    OrderAlertsToggle {
        objectName: "booking-approval"
        visible: root.detailed
        Layout.fillWidth: true
        icon: "event"
        title: root.words.bookingApproval || ""
        line: root.words.bookingApprovalLine || ""
        value: root.form ? root.form.bookingApproval : false
        active: root.active
        change: v => root.form.setBookingApproval(v)
    }
    OrderAlertsChoice {
        key: "booking-approval-minutes"
        visible: root.detailed && root.form.bookingApproval
        Layout.fillWidth: true
        title: root.words.bookingMinutes || ""
        line: root.words.bookingMinutesLine || ""
        items: root.form ? root.form.bookingChoices : []
        value: root.form ? root.form.bookingMinutes : 0
        active: root.active
        change: v => root.form.setBookingMinutes(v)
    }
    OrderAlertsChoice {
        key: "alerts-remind"
        visible: root.detailed
        Layout.fillWidth: true
        title: root.words.remind || ""
        line: root.words.remindLine || ""
        items: root.form ? root.form.remindChoices : []
        value: root.form ? root.form.remind : 0
        active: root.active
        change: v => root.form.setRemind(v)
    }
    OrderAlertsToggle {
        objectName: "alerts-call"
        visible: root.detailed
        Layout.fillWidth: true
        icon: "call"
        title: root.words.call || ""
        line: root.words.callLine || ""
        value: root.form ? root.form.callShown : false
        active: root.active && root.form.callsAvailable
        change: v => root.form.setPhoneCall(v)
    }
    OrderAlertsChoice {
        key: "alerts-call-minutes"
        visible: root.detailed && root.form.callsAvailable
        Layout.fillWidth: true
        title: root.words.callMinutes || ""
        items: root.form ? root.form.callMinutesChoices : []
        value: root.form ? root.form.callMinutes : 0
        active: root.active
        change: v => root.form.setCallMinutes(v)
    }
    Repeater {
        model: root.detailed && root.form.callsAvailable ? 3 : 0
        delegate: Field {
            required property int index
            Layout.fillWidth: true
            label: index === 0 ? (root.words.firstNumber || "") : (root.words.otherNumber || "")
            TextInputField {
                objectName: "alerts-number-" + index
                width: parent ? parent.width : implicitWidth
                text: root.form.numbers[index] || ""
                placeholderText: root.words.numberHint || ""
                inputMethodHints: Qt.ImhDialableCharactersOnly
                // Phone numbers read left to right in either direction.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                horizontalAlignment: TextInput.AlignLeft
                enabled: root.active
                onTextEdited: root.form.setNumber(index, text)
            }
        }
    }
}
