import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.SitePreview
import Harlune.Ui.Setup

// The website's style, its colour, the logo and the cover photo.
ColumnLayout {
    id: root
    property SetupStepsModel steps: null
    readonly property int columns: root.width >= 660 ? 3 : 2
    readonly property real cardWidth: Math.floor((root.width - 10 * (root.columns - 1)) / root.columns)
    spacing: 0

    Text {
        text: "Design"
        color: Theme.colors.ink
        font: Theme.titleFont(16)
    }
    Muted {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 12
        size: 13
        text: "Professional designs made for your kind of business: colours, fonts and layout that go together and stay easy to read. You can change it any time."
    }
    Flow {
        objectName: "look-styles"
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: root.steps.styleCards
            PresetCard {
                required property var modelData
                width: root.cardWidth
                styleId: modelData.id
                selected: modelData.selected
                suggested: modelData.recommended
                accent: root.steps.accent
                name: root.steps.businessName
                highlight: "#F2A93B"
                lineColour: Theme.colors.lineColor
                tap: () => root.steps.pickStyle(modelData.id)
            }
        }
    }

    Text {
        Layout.topMargin: 22
        text: "Your colour"
        color: Theme.colors.ink
        font: Theme.titleFont(16)
    }
    Muted {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 10
        size: 13
        text: "For buttons, links and highlights."
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Rectangle {
            id: ownChip
            objectName: "colour-style"
            readonly property bool chosen: root.steps.accent === ""
            width: ownRow.implicitWidth + 24
            height: 32
            radius: 16
            color: ownChip.chosen ? Theme.colors.amberSoft : "transparent"
            border.width: 1
            border.color: ownChip.chosen ? "#F2A93B" : Theme.colors.lineColor
            Accessible.role: Accessible.RadioButton
            Accessible.name: "The style\u2019s own"
            Accessible.checked: ownChip.chosen
            activeFocusOnTab: true
            Keys.onSpacePressed: root.steps.setAccent("")
            Row {
                id: ownRow
                anchors.centerIn: parent
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    radius: 6
                    color: root.steps.styleAccent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "The style\u2019s own"
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.steps.setAccent("")
            }
        }
        Repeater {
            model: root.steps.swatches
            Rectangle {
                id: swatch
                required property var modelData
                objectName: modelData.key
                width: 32
                height: 32
                radius: 16
                color: modelData.colour
                border.width: modelData.selected ? 3 : 1
                border.color: modelData.selected ? "#F2A93B" : Theme.colors.lineColor
                Accessible.role: Accessible.RadioButton
                Accessible.name: "Colour " + modelData.colour
                Accessible.checked: modelData.selected
                activeFocusOnTab: true
                Keys.onSpacePressed: root.steps.setAccent(modelData.colour)
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.steps.setAccent(swatch.modelData.colour)
                }
            }
        }
    }
    Muted {
        objectName: "look-accent-note"
        visible: root.steps.accentNote !== ""
        Layout.fillWidth: true
        Layout.topMargin: 8
        size: 12.5
        text: root.steps.accentNote
    }

    PhotoBlock {
        Layout.fillWidth: true
        Layout.topMargin: 22
        steps: root.steps
        logo: true
    }
    PhotoBlock {
        Layout.fillWidth: true
        Layout.topMargin: 18
        steps: root.steps
        logo: false
    }
    Muted {
        Layout.fillWidth: true
        Layout.topMargin: 6
        size: 12.5
        text: "The big photo at the top of your home page: the outside of your place, or your food."
    }
}
