import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// The "New campaign" page: what the campaign offers, to whom and for how much. "Start campaign" checks it
// and creates it; on success `done` is told and the page closes, otherwise the problem shows above it.
Item {
    id: root
    // The hub page frame (close()), given by the page host.
    property var hubPage: null
    property GrowScreenState screen: null
    property string wording: "en"
    // Called with the created campaign before the page closes.
    property var done: null
    readonly property alias form: formState
    readonly property var words: formState.words
    objectName: "campaign-form"
    // The page makes its body at least as tall as the screen; the fields stay at the top.
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    CampaignFormState {
        id: formState
        screen: root.screen
        onCreated: campaign => {
            if (typeof root.done === "function")
                root.done(campaign)
            if (root.hubPage)
                root.hubPage.close()
        }
    }

    component AmountField: TextInputField {
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        Muted {
            objectName: "campaign-intro"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            size: 13
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: root.words.formIntro || ""
        }
        Field {
            Layout.fillWidth: true
            label: root.words.name || ""
            TextInputField {
                objectName: "campaign-name"
                Layout.fillWidth: true
                text: formState.name
                placeholderText: root.words.nameHint || ""
                onTextEdited: formState.name = text
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.audience || ""
            Dropdown {
                objectName: "campaign-audience"
                Layout.fillWidth: true
                items: formState.audiences
                value: formState.audience
                change: v => formState.audience = v
            }
            Muted {
                objectName: "campaign-students-note"
                visible: formState.audience === "students"
                Layout.fillWidth: true
                Layout.topMargin: 6
                size: 12.5
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: root.words.studentsNote || ""
            }
        }
        Segmented {
            objectName: "campaign-kind"
            items: [{"value": "amount", "label": root.words.kindAmount || ""},
                    {"value": "percent", "label": root.words.kindPercent || ""}]
            value: formState.kind
            change: v => formState.kind = v
        }
        Field {
            Layout.fillWidth: true
            label: (formState.kind === "percent" ? root.words.valuePercent : root.words.valueAmount) || ""
            AmountField {
                objectName: "campaign-value"
                text: formState.value
                onTextEdited: formState.value = text
            }
        }
        Field {
            visible: formState.kind === "percent"
            Layout.fillWidth: true
            label: root.words.maxOff || ""
            AmountField {
                objectName: "campaign-max"
                text: formState.maxOff
                onTextEdited: formState.maxOff = text
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.minOrder || ""
            AmountField {
                objectName: "campaign-min"
                text: formState.minOrder
                onTextEdited: formState.minOrder = text
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.perCustomer || ""
            AmountField {
                objectName: "campaign-per"
                inputMethodHints: Qt.ImhDigitsOnly
                text: formState.perCustomer
                onTextEdited: formState.perCustomer = text
            }
        }
        Field {
            Layout.fillWidth: true
            label: root.words.budget || ""
            AmountField {
                objectName: "campaign-budget"
                text: formState.budget
                onTextEdited: formState.budget = text
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "campaign-ends"
                Layout.fillWidth: true
                text: formState.endsText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "campaign-no-end"
                visible: formState.hasEnd
                kind: "ghost"
                small: true
                label: root.words.noEnd || ""
                press: () => formState.clearEnd()
            }
            Btn {
                objectName: "campaign-choose-end"
                small: true
                label: root.words.chooseEnd || ""
                press: () => {
                if (!formState.pickEnd(root))
                    endPicker.start()
            }
            }
        }
        Text {
            objectName: "campaign-problem"
            visible: formState.problem !== ""
            Layout.fillWidth: true
            text: formState.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "campaign-save"
            Layout.fillWidth: true
            Layout.topMargin: 4
            kind: "primary"
            big: true
            enabled: !formState.busy
            label: root.words.save || ""
            press: () => formState.save()
        }
    }

    // The page's own day picker, for platforms without one: the days the form allows, one month at a time.
    Popup {
        id: endPicker
        objectName: "campaign-end-picker"
        property var range: ({})
        property string day: ""
        property int month: 0
        property int year: 2000
        modal: true
        padding: 14
        width: Math.min(root.width, 360)
        x: (root.width - width) / 2
        y: 0
        function iso(y, m, d) {
            return y + "-" + (m < 9 ? "0" : "") + (m + 1) + "-" + (d < 10 ? "0" : "") + d
        }
        function start() {
            range = formState.dayRange()
            day = range.initial
            year = Number(day.substring(0, 4))
            month = Number(day.substring(5, 7)) - 1
            open()
        }
        function step(by) {
            let m = month + by
            let y = year
            if (m < 0) { m = 11; y -= 1 }
            if (m > 11) { m = 0; y += 1 }
            month = m
            year = y
        }
        background: Rectangle {
            color: Theme.colors.surface
            radius: 12
            border.width: 1
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Btn {
                    objectName: "campaign-end-prev"
                    kind: "ghost"
                    small: true
                    iconName: "arrow_back"
                    enabled: endPicker.iso(endPicker.year, endPicker.month, 1) > (endPicker.range.first || "")
                    press: () => endPicker.step(-1)
                }
                Text {
                    objectName: "campaign-end-month"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: endPicker.iso(endPicker.year, endPicker.month, 1).substring(0, 7)
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Btn {
                    objectName: "campaign-end-next"
                    kind: "ghost"
                    small: true
                    iconName: "arrow_forward"
                    enabled: endPicker.iso(endPicker.year, endPicker.month, 31) < (endPicker.range.last || "")
                    press: () => endPicker.step(1)
                }
            }
            MonthGrid {
                id: grid
                Layout.fillWidth: true
                // Six weeks of 34-high days.
                Layout.preferredHeight: 6 * 34 + 5 * grid.spacing
                month: endPicker.month
                year: endPicker.year
                // The grid takes the presses itself; a day outside the allowed ones is not taken.
                onClicked: date => {
                    const picked = endPicker.iso(date.getFullYear(), date.getMonth(), date.getDate())
                    if (date.getMonth() === grid.month && picked >= endPicker.range.first
                            && picked <= endPicker.range.last)
                        endPicker.day = picked
                }
                delegate: Rectangle {
                    id: cell
                    required property var model
                    readonly property string iso: endPicker.iso(model.year, model.month, model.day)
                    readonly property bool allowed: model.month === grid.month
                        && cell.iso >= (endPicker.range.first || "") && cell.iso <= (endPicker.range.last || "")
                    objectName: "campaign-end-day-" + iso
                    implicitWidth: 34
                    implicitHeight: 34
                    radius: 17
                    color: endPicker.day === cell.iso ? Theme.alpha(Theme.amber, 0.35) : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: cell.model.day
                        textFormat: Text.PlainText
                        opacity: cell.allowed ? 1 : 0.3
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                    }
                }
            }
            Btn {
                objectName: "campaign-end-pick"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                small: true
                label: root.words.chooseEnd || ""
                press: () => {
                    formState.setEndDayText(endPicker.day)
                    endPicker.close()
                }
            }
        }
    }
}
