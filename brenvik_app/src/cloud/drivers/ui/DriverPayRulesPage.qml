import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Drivers

// The pay rules form: the five amounts, the extra per delivery by postcode area or by distance, the worked
// example and the error of a failed save. "Save" gives the new rules (their JSON text) by `done`; the page
// stores nothing itself.
Item {
    id: root
    objectName: "driver-pay-rules-page"
    // The rules the form starts from: their JSON text, or a map.
    property var rules: ({})
    property string wording: "en"
    readonly property DriverPayRulesForm form: form
    readonly property var words: form.words
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width
    // 380 wide side by side in a wide window, else the full width.
    readonly property real amountWidth: root.windowWidth >= 700 ? Math.min(380, content.width) : content.width
    signal done(var rules)
    implicitHeight: content.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    DriverPayRulesForm {
        id: form
        wording: root.wording
        rules: root.rules
        onSaved: rules => root.done(rules)
    }

    // An amount in pounds: "£" before a decimal field read left to right.
    component Amount: RowLayout {
        id: amount
        property string key: ""
        property string value: ""
        property var edit: null
        spacing: 6
        Text {
            text: "£"
            textFormat: Text.PlainText
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        TextInputField {
            objectName: amount.key
            Layout.fillWidth: true
            LayoutMirroring.enabled: false
            horizontalAlignment: Text.AlignLeft
            placeholderText: root.words.amountHint
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: amount.value
            onTextEdited: amount.edit(text)
        }
    }
    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: Math.min(820, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 12

            Text {
                objectName: "pay-rules-title"
                Layout.fillWidth: true
                text: root.words.formTitle
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(20)
            }
            Line {
                text: root.words.intro
            }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                Field {
                    width: root.amountWidth
                    label: root.words.hourly
                    Amount { key: "pay-hourly"; value: form.hourly; edit: t => form.hourly = t }
                }
                Field {
                    width: root.amountWidth
                    label: root.words.daily
                    Amount { key: "pay-daily"; value: form.daily; edit: t => form.daily = t }
                }
                Field {
                    width: root.amountWidth
                    label: root.words.perDelivery
                    Amount { key: "pay-per-delivery"; value: form.perDelivery; edit: t => form.perDelivery = t }
                }
                Field {
                    width: root.amountWidth
                    label: root.words.perMile
                    Amount { key: "pay-per-mile"; value: form.perMile; edit: t => form.perMile = t }
                }
                Field {
                    width: root.amountWidth
                    label: root.words.minimum
                    Amount { key: "pay-minimum"; value: form.minimum; edit: t => form.minimum = t }
                }
            }
            Line {
                text: root.words.extraHeading
                font.weight: Font.DemiBold
                font.pointSize: 15 * Theme.pt
            }
            Segmented {
                objectName: "pay-mode"
                value: form.mode
                items: [
                    { value: "none", label: root.words.modeNone },
                    { value: "postcode", label: root.words.modePostcode },
                    { value: "distance", label: root.words.modeDistance }
                ]
                change: m => form.mode = m
            }

            // Areas.
            Repeater {
                model: form.mode === "postcode" ? form.zones : null
                RowLayout {
                    required property var row
                    Layout.fillWidth: true
                    spacing: 8
                    Field {
                        Layout.preferredWidth: 160
                        Layout.maximumWidth: 160
                        label: root.words.area
                        TextInputField {
                            objectName: row.firstKey
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            placeholderText: row.hint
                            text: row.first
                            onTextEdited: form.setZoneArea(row.index, text)
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.words.extraPay
                        Amount { key: row.payKey; value: row.pay; edit: t => form.setZonePay(row.index, t) }
                    }
                    Btn {
                        objectName: "pay-zone-remove-" + row.index
                        Layout.alignment: Qt.AlignBottom
                        iconName: "delete"
                        kind: "ghost"
                        enabled: form.canRemoveZone
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.remove
                        press: () => form.removeZone(row.index)
                    }
                }
            }
            Btn {
                objectName: "pay-add-zone"
                visible: form.mode === "postcode"
                iconName: "add"
                label: root.words.addArea
                press: () => form.addZone()
            }

            // Distance bands.
            Repeater {
                model: form.mode === "distance" ? form.bands : null
                RowLayout {
                    required property var row
                    Layout.fillWidth: true
                    spacing: 8
                    Field {
                        Layout.preferredWidth: 160
                        Layout.maximumWidth: 160
                        label: root.words.upTo
                        TextInputField {
                            objectName: row.firstKey
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            placeholderText: row.hint
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: row.first
                            onTextEdited: form.setBandMiles(row.index, text)
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.words.extraPay
                        Amount { key: row.payKey; value: row.pay; edit: t => form.setBandPay(row.index, t) }
                    }
                    Btn {
                        objectName: "pay-band-remove-" + row.index
                        Layout.alignment: Qt.AlignBottom
                        iconName: "delete"
                        kind: "ghost"
                        enabled: form.canRemoveBand
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.remove
                        press: () => form.removeBand(row.index)
                    }
                }
            }
            Btn {
                objectName: "pay-add-band"
                visible: form.mode === "distance"
                iconName: "add"
                label: root.words.addBand
                press: () => form.addBand()
            }
            Field {
                visible: form.mode === "distance"
                Layout.fillWidth: true
                label: root.words.further
                Amount { key: "pay-further"; value: form.further; edit: t => form.further = t }
            }
            Muted {
                visible: form.mode === "distance"
                Layout.fillWidth: true
                size: 12.5
                text: root.words.milesNote
                wrapMode: Text.Wrap
            }

            Rectangle {
                visible: form.example !== ""
                Layout.fillWidth: true
                implicitHeight: example.implicitHeight + 24
                radius: 8
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor
                Text {
                    id: example
                    objectName: "pay-example"
                    x: 12
                    y: 12
                    width: parent.width - 24
                    text: form.example
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13.5 * Theme.pt
                }
            }
            Muted {
                Layout.fillWidth: true
                size: 12.5
                text: root.words.todayNote
                wrapMode: Text.Wrap
            }
            Line {
                objectName: "pay-error"
                visible: form.error !== ""
                text: form.error
                color: Theme.colors.redInk
            }
            Btn {
                objectName: "pay-save"
                kind: "primary"
                label: root.words.save
                press: () => form.save()
            }
        }
    }
}
