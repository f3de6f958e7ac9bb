import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview
import Brenvik.BusinessPages

// One design large, over DesignPreviewPageState: the phone or computer frame, the palette chips, the live
// preview of the chosen palette and "Use this design". Pushed by WebsiteDesignScreen with {screen, theme,
// initialPalette, currentPalette (when it is the saved design), wording}.
Item {
    id: root
    property QtObject screen: null
    property int theme: 0
    property int initialPalette: 1
    property var currentPalette: undefined
    property string wording: "en"
    property var pages: null
    property var hubPage: null
    readonly property DesignPreviewPageState state: DesignPreviewPageState {
        id: page
        screen: root.screen
        theme: root.theme
        initialPalette: root.initialPalette
        currentPalette: root.currentPalette
        wording: root.wording
    }
    readonly property bool rtl: root.wording !== "en"
    readonly property string family: root.rtl ? "Noto Sans Arabic" : Theme.plex
    objectName: "design-preview-page"
    implicitWidth: 640
    implicitHeight: 720
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: page.start()

    component Swatch: Rectangle {
        property color bg: "white"
        property color accent: "black"
        property real diameter: 20
        width: diameter
        height: diameter
        radius: diameter / 2
        color: accent
        border.width: diameter / 5
        border.color: bg
        Rectangle {
            z: -1
            y: 1
            width: parent.width
            height: parent.height
            radius: parent.radius
            color: "#33000000"
        }
    }

    // One segment of the device choice: an icon and a word.
    component DeviceSegment: Rectangle {
        id: segment
        property string iconName: ""
        property string label: ""
        property bool selected: false
        property var choose: null
        implicitWidth: segmentRow.implicitWidth + 24
        implicitHeight: 34
        radius: 6
        color: segment.selected ? Theme.colors.surface : "transparent"
        border.width: segment.selected ? 1 : 0
        border.color: Theme.colors.lineColor
        Accessible.role: Accessible.RadioButton
        Accessible.name: segment.label
        Accessible.checked: segment.selected
        Row {
            id: segmentRow
            anchors.centerIn: parent
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: segment.iconName
                size: 16
                color: segment.selected ? Theme.colors.ink : Theme.colors.inkMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: segment.label
                textFormat: Text.PlainText
                color: segment.selected ? Theme.colors.ink : Theme.colors.inkMuted
                font.family: root.family
                font.pointSize: 12.5 * Theme.pt
                font.weight: segment.selected ? Font.DemiBold : Font.Normal
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (typeof segment.choose === "function") segment.choose()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        ProgressBar {
            objectName: "design-preview-progress"
            Layout.fillWidth: true
            visible: page.busy
            indeterminate: true
        }

        Flow {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                objectName: "preview-device"
                width: deviceRow.implicitWidth + 4
                height: deviceRow.implicitHeight + 4
                radius: 8
                color: Theme.colors.pageBg
                border.width: 1
                border.color: Theme.colors.lineColor
                Row {
                    id: deviceRow
                    x: 2
                    y: 2
                    DeviceSegment {
                        objectName: "preview-device-phone"
                        iconName: "smartphone"
                        label: page.words.phone
                        selected: page.phone
                        choose: () => page.phone = true
                    }
                    DeviceSegment {
                        objectName: "preview-device-computer"
                        iconName: "computer"
                        label: page.words.computer
                        selected: !page.phone
                        choose: () => page.phone = false
                    }
                }
            }
            Rectangle {
                objectName: "design-current-chip"
                visible: page.currentChip !== ""
                height: 34
                width: chipRow.implicitWidth + 20
                radius: 17
                color: Theme.colors.greenSoft
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 16
                        color: Theme.colors.greenInk
                    }
                    Text {
                        objectName: "design-current-chip-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.currentChip
                        textFormat: Text.PlainText
                        color: Theme.colors.greenInk
                        font.family: root.family
                        font.pointSize: 12.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Text {
            objectName: "design-palette-heading"
            Layout.fillWidth: true
            text: page.words.paletteHeading
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.family
            font.pointSize: 13 * Theme.pt
            font.weight: Font.DemiBold
        }
        Flow {
            objectName: "design-palettes"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: page.palettes
                Rectangle {
                    id: chip
                    required property var modelData
                    objectName: chip.modelData.key
                    readonly property bool selected: chip.modelData.selected
                    enabled: !page.busy
                    opacity: enabled ? 1 : 0.5
                    width: chipContent.implicitWidth + 20
                    height: 34
                    radius: 8
                    color: chip.selected ? Theme.colors.blueSoft : Theme.colors.surface
                    border.width: 1
                    border.color: chip.selected ? Theme.theme.primary : Theme.colors.lineColor
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: chip.modelData.name
                    Accessible.checked: chip.selected
                    Row {
                        id: chipContent
                        anchors.centerIn: parent
                        spacing: 6
                        Icon {
                            visible: chip.selected
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check"
                            size: 14
                            color: Theme.colors.ink
                        }
                        Swatch {
                            anchors.verticalCenter: parent.verticalCenter
                            bg: chip.modelData.bg
                            accent: chip.modelData.accent
                            diameter: 20
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.name
                            textFormat: Text.PlainText
                            color: Theme.colors.ink
                            font.family: root.family
                            font.pointSize: 12.5 * Theme.pt
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.choosePalette(chip.modelData.n)
                    }
                }
            }
        }

        Text {
            objectName: "design-preview-error"
            visible: page.error !== ""
            Layout.fillWidth: true
            text: page.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: root.family
            font.pointSize: 13 * Theme.pt
        }

        SitePreview {
            objectName: "design-site-preview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 360
            url: page.previewAddress
            phone: page.phone
            open: () => page.openInBrowser()
        }

        Btn {
            objectName: "use-design"
            Layout.fillWidth: true
            kind: "primary"
            big: true
            iconName: page.isCurrent ? "check" : "auto_fix_high"
            label: page.useLabel
            press: page.useEnabled ? () => page.use() : null
        }
    }
}
