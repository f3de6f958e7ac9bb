import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Dishes
import Brenvik.Hub

// One offer's form. It closes its hub page after a save or after the offer was taken off.
ColumnLayout {
    id: root
    // The hub page frame (close()), given by the page host.
    property var hubPage: null
    property var model: null
    // The offer's object as JSON text, and the currency of the offers answer.
    property string offer: "{}"
    property string currency: "£"
    property string wording: "en"
    readonly property alias editorState: editor
    readonly property var view: editor.view
    spacing: 14
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    OfferEditorState {
        id: editor
        wording: root.wording
        offer: root.offer
        currency: root.currency
        engine: root.model
        onCloseRequested: if (root.hubPage) root.hubPage.close()
    }

    component Problem: Text {
        Layout.fillWidth: true
        visible: text !== ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }

    Field {
        Layout.fillWidth: true
        label: root.view.kindLabel || ""
        Dropdown {
            objectName: "offer-kind"
            Layout.fillWidth: true
            items: root.view.kinds || []
            value: editor.kind
            change: v => editor.kind = v
        }
    }
    Field {
        visible: root.view.showValue === true
        Layout.fillWidth: true
        label: root.view.valueLabel || ""
        TextInputField {
            objectName: "offer-value"
            Layout.fillWidth: true
            text: editor.value
            placeholderText: root.view.valueHint || ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            onTextEdited: editor.value = text
        }
        Problem {
            objectName: "offer-value-problem"
            Layout.topMargin: 4
            text: root.view.valueProblem || ""
        }
    }
    Field {
        visible: root.view.showValue === true
        Layout.fillWidth: true
        label: root.view.scopeLabel || ""
        Dropdown {
            objectName: "offer-scope"
            Layout.fillWidth: true
            items: root.view.scopes || []
            value: editor.appliesTo
            change: v => editor.appliesTo = v
        }
    }
    ColumnLayout {
        visible: root.view.showPickers === true
        Layout.fillWidth: true
        spacing: 14
        Text {
            objectName: "offer-menu-error"
            visible: root.view.menuState === "error"
            Layout.fillWidth: true
            text: root.view.menuError || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "offer-menu-retry"
            visible: root.view.menuState === "error"
            kind: "ghost"
            small: true
            iconName: "refresh"
            label: root.view.retryMenu || ""
            press: () => editor.retryMenu()
        }
        Skeleton {
            visible: root.view.menuState === "loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            layout: Skeleton.List
        }
        DishPicker {
            objectName: "offer-dishes"
            visible: root.view.menuState === "ready"
            Layout.fillWidth: true
            title: root.view.dishesTitle || ""
            dishes: root.view.dishes || []
            labels: root.view.pickerLabels || ({})
            selected: editor.dishIds
            currency: root.currency
            keyPrefix: "dish"
            wording: root.wording
            change: s => editor.dishIds = s
        }
        DishPicker {
            objectName: "offer-categories"
            visible: root.view.menuState === "ready"
            Layout.fillWidth: true
            title: root.view.categoriesTitle || ""
            categories: true
            dishes: root.view.dishes || []
            labels: root.view.pickerLabels || ({})
            selected: editor.categoryNames
            currency: root.currency
            keyPrefix: "dish"
            wording: root.wording
            change: s => editor.categoryNames = s
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.view.minLabel || ""
        hint: root.view.minNote || ""
        TextInputField {
            objectName: "offer-min"
            Layout.fillWidth: true
            text: editor.minSpend
            placeholderText: "20"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            onTextEdited: editor.minSpend = text
        }
        Problem {
            objectName: "offer-min-problem"
            Layout.topMargin: 4
            text: root.view.minProblem || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.view.whoLabel || ""
        Dropdown {
            objectName: "offer-who"
            Layout.fillWidth: true
            items: root.view.whos || []
            value: editor.who
            change: v => editor.who = v
        }
    }
    Field {
        visible: root.view.showDays === true
        Layout.fillWidth: true
        Layout.topMargin: -4
        label: root.view.daysLabel || ""
        TextInputField {
            objectName: "offer-days"
            Layout.fillWidth: true
            text: editor.days
            inputMethodHints: Qt.ImhDigitsOnly
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            onTextEdited: editor.days = text
        }
        Problem {
            objectName: "offer-days-problem"
            Layout.topMargin: 4
            text: root.view.daysProblem || ""
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.view.channelLabel || ""
        Dropdown {
            objectName: "offer-channel"
            Layout.fillWidth: true
            items: root.view.channels || []
            value: editor.channel
            change: v => editor.channel = v
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.view.codeLabel || ""
        hint: root.view.codeNote || ""
        TextInputField {
            objectName: "offer-code"
            Layout.fillWidth: true
            text: editor.code
            inputMethodHints: Qt.ImhPreferUppercase
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            onTextEdited: editor.code = text
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.view.endsLabel || ""
        hint: root.view.endsNote || ""
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TextInputField {
                objectName: "offer-ends"
                Layout.fillWidth: true
                readOnly: true
                text: root.view.endsShown || ""
                placeholderText: root.view.endsHint || ""
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: endPicker.start()
                }
            }
            ToolButton {
                objectName: "offer-clear-end"
                visible: editor.ends !== ""
                ToolTip.visible: hovered
                ToolTip.text: root.view.clearEnd || ""
                Accessible.name: root.view.clearEnd || ""
                contentItem: Icon { name: "close"; size: 18; color: Theme.colors.inkMuted }
                background: Item {}
                onClicked: editor.clearEnd()
            }
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.view.titleLabel || ""
        hint: root.view.titleNote || ""
        TextInputField {
            objectName: "offer-title"
            Layout.fillWidth: true
            text: editor.title
            onTextEdited: editor.title = text
        }
    }
    SwitchRow {
        objectName: "offer-active"
        Layout.fillWidth: true
        Layout.topMargin: -6
        label: root.view.activeLabel || ""
        value: editor.active
        change: v => editor.active = v
    }
    Problem {
        objectName: "offer-save-error"
        Layout.topMargin: 2
        font.pointSize: 13 * Theme.pt
        text: root.view.saveError || ""
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: 8
        Btn {
            objectName: "offer-delete"
            visible: root.view.showDelete === true
            enabled: root.view.saving !== true
            kind: "danger"
            iconName: "delete"
            label: root.view.deleteLabel || ""
            press: () => editor.remove(root)
        }
        Btn {
            objectName: "offer-save"
            enabled: root.view.saving !== true
            kind: "primary"
            iconName: "check"
            label: root.view.saveLabel || ""
            press: () => editor.save()
        }
    }

    // The last day: a month at a time, from today to the last allowed day.
    Popup {
        id: endPicker
        objectName: "offer-ends-picker"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        anchors.centerIn: parent
        width: Math.min(360, parent ? parent.width - 32 : 360)
        padding: 16
        property date first: new Date()
        property date last: new Date()
        property string day: ""
        property int month: 0
        property int year: 2000
        function parse(text) {
            const parts = text.split("-")
            return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]))
        }
        function iso(d) {
            const pad = n => (n < 10 ? "0" : "") + n
            return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate())
        }
        function start() {
            const limits = editor.endLimits()
            first = parse(limits.first)
            last = parse(limits.last)
            day = limits.initial
            const opened = parse(limits.initial)
            month = opened.getMonth()
            year = opened.getFullYear()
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
            LayoutMirroring.enabled: root.LayoutMirroring.enabled
            LayoutMirroring.childrenInherit: true
            Muted {
                Layout.fillWidth: true
                text: root.view.pickHelp || ""
            }
            RowLayout {
                Layout.fillWidth: true
                Btn {
                    objectName: "offer-ends-prev"
                    kind: "ghost"
                    small: true
                    iconName: "arrow_back"
                    enabled: endPicker.year > endPicker.first.getFullYear()
                             || endPicker.month > endPicker.first.getMonth()
                    press: () => endPicker.step(-1)
                }
                Text {
                    objectName: "offer-ends-month"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: endPicker.year + "-" + (endPicker.month < 9 ? "0" : "") + (endPicker.month + 1)
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Btn {
                    objectName: "offer-ends-next"
                    kind: "ghost"
                    small: true
                    iconName: "arrow_forward"
                    enabled: endPicker.year < endPicker.last.getFullYear()
                             || endPicker.month < endPicker.last.getMonth()
                    press: () => endPicker.step(1)
                }
            }
            MonthGrid {
                id: grid
                Layout.fillWidth: true
                month: endPicker.month
                year: endPicker.year
                delegate: Rectangle {
                    id: cell
                    required property var model
                    readonly property string iso: endPicker.iso(model.date)
                    readonly property bool allowed: model.month === grid.month
                        && model.date >= endPicker.first && model.date <= endPicker.last
                    objectName: "offer-ends-day-" + iso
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
                    MouseArea {
                        anchors.fill: parent
                        enabled: cell.allowed
                        onClicked: endPicker.day = cell.iso
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Btn {
                    objectName: "offer-ends-cancel"
                    kind: "ghost"
                    label: root.view.cancel || ""
                    press: () => endPicker.close()
                }
                Btn {
                    objectName: "offer-ends-choose"
                    kind: "primary"
                    label: root.view.choose || ""
                    press: () => {
                        editor.pickEnd(endPicker.day)
                        endPicker.close()
                    }
                }
            }
        }
    }
}
