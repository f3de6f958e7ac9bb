import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The page on which a printer is found: what the Wi-Fi network and Bluetooth around this device answer,
// printers first and other Bluetooth devices folded away; a tap opens the printer form over it.
Item {
    id: root
    required property var search
    visible: root.search.open
    z: 40
    LayoutMirroring.enabled: root.search.rtl
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
        // Taps stay on this page.
        MouseArea { anchors.fill: parent }
    }
    RowLayout {
        id: bar
        x: 16
        y: 12
        width: root.width - 32
        spacing: 10
        Btn {
            objectName: "printers-search-back"
            small: true
            kind: "ghost"
            label: "←"
            rotation: root.LayoutMirroring.enabled ? 180 : 0
            press: () => root.search.back()
        }
        Text {
            objectName: "printers-search-title"
            Layout.fillWidth: true
            text: root.search.title
            color: Theme.colors.ink
            font.family: Theme.bricolage
            font.pointSize: 19 * Theme.pt
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            id: lookAgain
            objectName: "printers-look-again"
            small: true
            iconName: "printing_refresh"
            Accessible.name: root.search.lookAgainLabel
            ToolTip.visible: lookAgain.hovered
            ToolTip.text: root.search.lookAgainLabel
            press: root.search.searching ? null : (() => root.search.lookAgain())
        }
    }
    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.y + bar.height + 12
        contentWidth: width
        contentHeight: list.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: list
            x: 16
            width: parent.width - 32
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Spinner {
                    objectName: "printers-searching"
                    visible: root.search.searching
                    Layout.alignment: Qt.AlignTop
                    size: 16
                }
                Icon {
                    visible: !root.search.searching
                    Layout.alignment: Qt.AlignTop
                    name: "printing_check_outline"
                    size: 16
                    color: Theme.colors.inkMuted
                }
                Muted {
                    objectName: "printers-search-status"
                    Layout.fillWidth: true
                    text: root.search.statusText
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Text {
                objectName: "printers-search-problem"
                visible: root.search.problem !== ""
                Layout.fillWidth: true
                text: root.search.problem
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Muted {
                objectName: "printers-none"
                visible: root.search.noneText !== ""
                Layout.fillWidth: true
                text: root.search.noneText
                size: 13
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: root.search.printers
                FoundTile {
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    tile: modelData
                    press: () => root.search.choose(modelData.key)
                }
            }
            Btn {
                objectName: "printers-others"
                visible: root.search.othersLabel !== ""
                kind: "ghost"
                iconName: root.search.showOthers ? "printing_unfold_less" : "printing_unfold_more"
                label: root.search.othersLabel
                press: () => root.search.toggleOthers()
            }
            Repeater {
                model: root.search.showOthers ? root.search.others : []
                FoundTile {
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    tile: modelData
                    press: () => root.search.choose(modelData.key)
                }
            }
        }
    }
    PrinterForm { form: root.search.form }
}
