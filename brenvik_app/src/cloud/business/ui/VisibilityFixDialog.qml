import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The fix dialog of one visibility recommendation: the editor of the fix, or the service's before and after
// once previewed, the one main button, "Edit" and "Cancel". The state decides everything; the dialog closes
// on the state's answer, and a press outside or Escape closes it without publishing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property VisibilityFixDialogState state: null
    readonly property var words: root.state ? root.state.words : ({})
    readonly property bool busy: root.state !== null && root.state.busy
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(568, (parent ? parent.width : 568) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    padding: 24
    topPadding: 8
    onClosed: {
        if (root.state)
            root.state.dismissed()
        if (root.reply)
            root.reply.give(true)
    }

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 28
        Text {
            id: titleText
            objectName: "fix-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.state ? root.state.title : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            wrapMode: Text.Wrap
        }
    }

    component Sentence: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    component Counter: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        color: Theme.colors.inkMuted
        font.family: Theme.plex
        font.pointSize: 11 * Theme.pt
    }
    component TimeField: Rectangle {
        id: field
        property string label: ""
        property string time: ""
        property var pick: null
        Layout.fillWidth: true
        implicitHeight: 52
        radius: 8
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        opacity: root.busy ? 0.5 : 1
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: field.label
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 11 * Theme.pt
                }
                Text {
                    text: field.time
                    textFormat: Text.PlainText
                    // A time of day reads left to right in Persian too.
                    LayoutMirroring.enabled: false
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
            }
            Icon {
                name: "clock"
                size: 18
                color: Theme.colors.inkMuted
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: !root.busy
            onClicked: field.pick()
        }
    }

    contentItem: ScrollView {
        id: scroll
        objectName: "visibility-fix-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.min(column.implicitHeight, 560)
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: column
            width: scroll.availableWidth
            spacing: 12

            // Editing: the editor of the fix.
            ColumnLayout {
                Layout.fillWidth: true
                visible: root.state !== null && !root.state.previewing
                spacing: 12

                Sentence {
                    objectName: "fix-website-text"
                    visible: root.state !== null && root.state.editor === "website"
                    text: root.words.visFixEnableWebsiteText || ""
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: root.state !== null && root.state.editor === "hours"
                    spacing: 12
                    Sentence {
                        text: root.words.visFixHoursText || ""
                    }
                    Repeater {
                        model: root.state && root.state.editor === "hours" ? root.state.periods : []
                        ColumnLayout {
                            id: period
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 8
                            Flow {
                                Layout.fillWidth: true
                                spacing: 6
                                Repeater {
                                    model: 7
                                    Btn {
                                        required property int index
                                        objectName: "fix-day-" + period.index + "-" + (index + 1)
                                        small: true
                                        kind: period.modelData.days[index] ? "primary" : "normal"
                                        label: root.state ? root.state.dayNames[index] : ""
                                        enabled: !root.busy
                                        press: () => root.state.toggleDay(period.index, index + 1)
                                    }
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10
                                TimeField {
                                    objectName: "fix-opens-" + period.index
                                    label: root.words.visFixOpens || ""
                                    time: period.modelData.opens
                                    pick: () => picker.startFor(period.index, true)
                                }
                                TimeField {
                                    objectName: "fix-closes-" + period.index
                                    label: root.words.visFixCloses || ""
                                    time: period.modelData.closes
                                    pick: () => picker.startFor(period.index, false)
                                }
                            }
                            Btn {
                                objectName: "fix-remove-period-" + period.index
                                visible: root.state !== null && root.state.periods.length > 1
                                kind: "ghost"
                                small: true
                                label: root.words.visFixRemovePeriod || ""
                                enabled: !root.busy
                                press: () => root.state.removePeriod(period.index)
                            }
                        }
                    }
                    Btn {
                        objectName: "fix-add-period"
                        kind: "ghost"
                        iconName: "add"
                        label: root.words.visFixAddPeriod || ""
                        enabled: root.state !== null && root.state.canAddPeriod
                        press: () => root.state.addPeriod()
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: root.state !== null && root.state.editor === "menu"
                    spacing: 10
                    Sentence {
                        text: root.words.visFixMenuText || ""
                    }
                    Sentence {
                        objectName: "fix-no-menu-items"
                        visible: root.state !== null && root.state.menuRows.length === 0
                        text: root.words.visFixNoMenuItems || ""
                    }
                    Repeater {
                        model: root.state && root.state.editor === "menu" ? root.state.menuRows : []
                        ColumnLayout {
                            id: row
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 4
                            CheckBox {
                                objectName: "fix-item-" + row.modelData.id
                                Layout.fillWidth: true
                                text: row.modelData.name
                                checked: row.modelData.chosen
                                enabled: !root.busy
                                onToggled: root.state.setChosen(row.modelData.id, checked)
                            }
                            TextArea {
                                objectName: "fix-description-" + row.modelData.id
                                visible: row.modelData.chosen
                                Layout.fillWidth: true
                                Layout.minimumHeight: 2 * font.pixelSize * 1.5 + 16
                                Layout.maximumHeight: 5 * font.pixelSize * 1.5 + 16
                                placeholderText: root.words.visFixDescriptionField || ""
                                text: row.modelData.description
                                wrapMode: TextEdit.Wrap
                                enabled: !root.busy
                                onTextChanged: if (root.state) root.state.setDescription(row.modelData.id, text)
                            }
                            Counter {
                                visible: row.modelData.chosen
                                text: row.modelData.counter !== "" ? row.modelData.counter
                                    : row.modelData.description.length + "/1000"
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: root.state !== null && root.state.editor === "value"
                    spacing: 4
                    Text {
                        objectName: "fix-value-label"
                        Layout.fillWidth: true
                        text: root.state ? root.state.valueLabel : ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 12 * Theme.pt
                    }
                    TextArea {
                        id: valueField
                        objectName: "fix-value"
                        Layout.fillWidth: true
                        Layout.minimumHeight: (root.state ? root.state.valueMinLines : 1) * font.pixelSize * 1.5 + 16
                        Layout.maximumHeight: 6 * font.pixelSize * 1.5 + 16
                        text: root.state ? root.state.value : ""
                        wrapMode: TextEdit.Wrap
                        enabled: !root.busy
                        focus: root.state !== null && root.state.editor === "value"
                        background: Rectangle {
                            radius: 8
                            color: Theme.colors.surface
                            border.width: 1
                            border.color: valueField.activeFocus ? Theme.accent.accentFocus : Theme.colors.lineColor
                        }
                        onTextChanged: if (root.state) root.state.setValue(text)
                    }
                    Counter {
                        objectName: "fix-value-counter"
                        text: root.state ? (root.state.valueCounter !== "" ? root.state.valueCounter
                            : root.state.value.length + "/" + root.state.valueLimit) : ""
                    }
                }
            }

            // Previewing: the service's before and after.
            ColumnLayout {
                Layout.fillWidth: true
                visible: root.state !== null && root.state.previewing
                spacing: 10
                Sentence {
                    text: root.words.visFixPreviewIntro || ""
                }
                Repeater {
                    model: root.state ? root.state.previewRows : []
                    ColumnLayout {
                        id: change
                        required property var modelData
                        required property int index
                        objectName: "fix-preview-" + index
                        Layout.fillWidth: true
                        spacing: 2
                        Sentence {
                            text: change.modelData.label
                            font.weight: Font.DemiBold
                        }
                        Sentence {
                            objectName: "fix-before-" + change.index
                            text: change.modelData.before
                            color: Theme.colors.inkMuted
                        }
                        Sentence {
                            objectName: "fix-after-" + change.index
                            text: change.modelData.after
                        }
                    }
                }
                Sentence {
                    text: root.words.visFixPreviewOutro || ""
                }
            }

            Sentence {
                objectName: "fix-error"
                visible: text !== ""
                text: root.state ? root.state.error : ""
                color: Theme.colors.redInk
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: primary.implicitHeight
                Btn {
                    id: primary
                    objectName: "fix-primary"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    kind: "primary"
                    label: root.busy ? "" : (root.state ? root.state.primaryLabel : "")
                    enabled: !root.busy
                    press: () => root.state.primary()
                }
                Spinner {
                    anchors.centerIn: primary
                    visible: root.busy
                    size: 18
                    color: Theme.colors.inkMuted
                }
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Btn {
                    objectName: "fix-edit"
                    visible: root.state !== null && root.state.previewing
                    kind: "ghost"
                    label: root.words.visFixEdit || ""
                    enabled: !root.busy
                    press: () => root.state.edit()
                }
                Btn {
                    objectName: "fix-cancel"
                    kind: "ghost"
                    label: root.words.visFixCancel || ""
                    enabled: !root.busy
                    press: () => root.state.cancel()
                }
            }
        }
    }

    DetailsTimePicker {
        id: picker
        objectName: "fix-time-picker"
        property int period: 0
        property bool opens: true
        okLabel: root.words.visFixTimeOk || "OK"
        function startFor(index, opening) {
            const from = root.state.pickTime(index, opening)
            picker.period = index
            picker.opens = opening
            picker.start(from.hour, from.minute)
        }
        onPicked: (hour, minute) => root.state.chooseTime(picker.period, picker.opens, hour, minute)
    }
}
