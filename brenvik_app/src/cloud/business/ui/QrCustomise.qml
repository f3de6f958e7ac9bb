import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.BusinessPages

// "Customise": the folding section with the design's pickers, words, sizes, switches and AI backgrounds.
// Its rows are built only while it is open; every edit goes to the designer at once.
Panel {
    id: root
    property QrDesignerState designer: null
    property string family: Theme.plex
    readonly property var rows: root.designer ? root.designer.customise : ({})
    hInset: 0
    vInset: 0

    component Label: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: root.family
        font.pointSize: 12.5 * Theme.pt
        font.weight: Font.DemiBold
    }
    component Picker: ColumnLayout {
        id: picker
        property string name: ""
        readonly property var row: root.rows[picker.name] || ({})
        Layout.fillWidth: true
        spacing: 4
        Label {
            text: picker.row.label || ""
        }
        Dropdown {
            objectName: picker.row.key || ""
            Layout.fillWidth: true
            enabled: picker.row.enabled === true
            items: picker.row.items || []
            value: picker.row.value
            change: v => root.designer.choose(picker.name, v)
        }
    }
    component QrField: ColumnLayout {
        id: field
        property string name: ""
        readonly property var row: root.rows[field.name] || ({})
        visible: field.row.shown === true
        Layout.fillWidth: true
        spacing: 4
        Component.onCompleted: root.designer.openField(field.name)
        Label {
            text: field.row.label || ""
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextInputField {
                objectName: field.row.key || ""
                Layout.fillWidth: true
                enabled: field.row.enabled === true
                maximumLength: field.row.maxLength || 80
                inputMethodHints: field.row.number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
                font.family: root.family
                text: root.designer.controllers[field.name] || ""
                onTextEdited: root.designer.editField(field.name, text)
            }
            Text {
                visible: field.row.number === true
                text: field.row.suffix || ""
                textFormat: Text.PlainText
                color: Theme.colors.inkMuted
                font.family: root.family
                font.pointSize: 12.5 * Theme.pt
            }
        }
        Text {
            Layout.fillWidth: true
            visible: text !== ""
            text: field.row.help || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.inkMuted
            font.family: root.family
            font.pointSize: 11.5 * Theme.pt
        }
    }
    component Toggle: RowLayout {
        id: toggle
        property string name: ""
        readonly property var row: root.rows[toggle.name] || ({})
        Layout.fillWidth: true
        spacing: 10
        Label {
            text: toggle.row.label || ""
            font.weight: Font.Normal
        }
        KitSwitch {
            objectName: toggle.row.key || ""
            enabled: toggle.row.enabled === true
            checked: toggle.row.checked === true
            onToggled: root.designer.toggle(toggle.name, checked)
        }
    }

    contentItem: FoldScope {
        id: fold
        ColumnLayout {
            width: fold.width
            spacing: 0
            ItemDelegate {
                objectName: "qr-customise"
                Layout.fillWidth: true
                padding: 0
                background: null
                onClicked: fold.open = !fold.open
                contentItem: RowLayout {
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        Layout.rightMargin: 0
                        spacing: 2
                        Label {
                            text: root.designer ? root.designer.words.customise : ""
                            font.pointSize: 14 * Theme.pt
                        }
                        Label {
                            text: root.designer ? root.designer.words.customiseLine : ""
                            color: Theme.colors.inkMuted
                            font.weight: Font.Normal
                        }
                    }
                    Icon {
                        Layout.rightMargin: 16
                        name: "expand"
                        size: 20
                        color: Theme.colors.inkMuted
                        rotation: fold.open ? 180 : 0
                    }
                }
            }
            Loader {
                active: fold.open
                visible: active
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                sourceComponent: ColumnLayout {
                    spacing: 12
                    Picker { name: "template" }
                    Picker { name: "format" }
                    Picker { name: "layout" }
                    QrField { name: "width" }
                    QrField { name: "height" }
                    Picker { name: "font" }
                    QrField { name: "accent" }
                    QrField { name: "cta" }
                    QrField { name: "offer" }
                    QrField { name: "kicker" }
                    QrField { name: "qr_mm" }
                    Toggle { name: "photos" }
                    Toggle { name: "centre_logo" }
                    QrField { name: "wish" }
                    Btn {
                        readonly property var row: root.rows.createArt || ({})
                        objectName: row.key || ""
                        visible: row.shown === true
                        iconName: "auto_awesome"
                        label: row.label || ""
                        press: row.enabled === true ? () => root.designer.createBackgrounds() : null
                    }
                    Repeater {
                        model: root.designer ? root.designer.backgrounds : []
                        delegate: ItemDelegate {
                            required property var modelData
                            required property int index
                            objectName: modelData.key
                            Layout.fillWidth: true
                            enabled: modelData.enabled
                            highlighted: modelData.selected
                            Accessible.checked: modelData.selected
                            onClicked: root.designer.chooseBackground(index)
                            contentItem: RowLayout {
                                spacing: 8
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font.family: root.family
                                    font.pointSize: 13 * Theme.pt
                                }
                                Icon {
                                    visible: modelData.selected
                                    name: "check"
                                    size: 18
                                    color: Theme.colors.greenInk
                                }
                            }
                        }
                    }
                    Btn {
                        readonly property var row: root.rows.removeArt || ({})
                        objectName: row.key || ""
                        visible: row.shown === true
                        kind: "ghost"
                        label: row.label || ""
                        press: row.enabled === true ? () => root.designer.removeBackground() : null
                    }
                }
            }
        }
    }
}
