import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// How many items and one value per item: one less / one more, the typed count, all at once, or each card.
ColumnLayout {
    id: root
    property CountEachModel editor: null
    property var laterQuestions: []
    property SetupStepsModel steps: null
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: root.editor ? root.editor.heading : ""
            color: Theme.colors.ink
            font: Theme.titleFont(16)
        }
        Btn {
            objectName: root.editor ? root.editor.laterKey : ""
            label: "Set later"
            kind: "ghost"
            small: true
            press: () => root.steps.setLater(root.laterQuestions)
        }
    }
    RowLayout {
        spacing: 10
        Text {
            text: root.editor ? root.editor.howMany : ""
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
        }
        Btn {
            objectName: "count-minus"
            iconName: "remove"
            Accessible.name: "One less"
            ToolTip.text: "One less"
            ToolTip.visible: hovered
            press: root.editor && root.editor.canLower ? () => root.editor.setCount(root.editor.n - 1) : null
        }
        Rectangle {
            objectName: "count-n"
            implicitWidth: 52
            implicitHeight: 40
            radius: 8
            color: countArea.containsMouse ? Theme.colors.surface : "transparent"
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: root.editor ? root.editor.howMany + " " + root.editor.n : ""
            Keys.onSpacePressed: countDialog.ask()
            Keys.onReturnPressed: countDialog.ask()
            Text {
                anchors.centerIn: parent
                text: root.editor ? root.editor.n : 0
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 22 * Theme.pt
                font.weight: Font.Bold
            }
            MouseArea {
                id: countArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: countDialog.ask()
            }
        }
        Btn {
            objectName: "count-plus"
            iconName: "add"
            Accessible.name: "One more"
            ToolTip.text: "One more"
            ToolTip.visible: hovered
            press: root.editor && root.editor.canRaise ? () => root.editor.setCount(root.editor.n + 1) : null
        }
    }
    Flow {
        visible: root.editor && root.editor.n > 0
        Layout.fillWidth: true
        spacing: 6
        Muted {
            height: 30
            verticalAlignment: Text.AlignVCenter
            size: 13
            text: root.editor ? root.editor.allLabel : ""
        }
        Repeater {
            model: root.editor ? root.editor.chips : []
            Btn {
                required property var modelData
                objectName: modelData.key
                label: modelData.label
                small: true
                kind: modelData.selected ? "primary" : "normal"
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                press: () => root.editor.setAll(modelData.value)
            }
        }
    }
    Muted {
        visible: root.editor && root.editor.n > 0
        Layout.fillWidth: true
        size: 12
        text: root.editor ? root.editor.tapLine : ""
    }
    Flow {
        visible: root.editor && root.editor.n > 0
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.editor ? root.editor.cards : []
            Rectangle {
                id: card
                required property var modelData
                objectName: modelData.key
                width: 82
                implicitHeight: cardColumn.implicitHeight + 16
                radius: 8
                color: cardArea.containsMouse ? Theme.colors.surface : "transparent"
                border.width: 1
                border.color: Theme.colors.lineColor
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title + ": " + modelData.value
                Keys.onSpacePressed: picker.pick(card.modelData.index)
                Column {
                    id: cardColumn
                    x: 8
                    y: 8
                    width: card.width - 16
                    spacing: 4
                    Text {
                        width: parent.width
                        text: card.modelData.title
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 12.5 * Theme.pt
                        font.weight: Font.DemiBold
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                    Row {
                        spacing: 4
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: root.editor ? root.editor.valueIcon : "person"
                            size: 16
                            color: "#2BB673"
                        }
                        Text {
                            text: card.modelData.value
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 15 * Theme.pt
                            font.weight: Font.Bold
                        }
                    }
                }
                MouseArea {
                    id: cardArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: picker.pick(card.modelData.index)
                }
            }
        }
    }

    CountDialog {
        id: countDialog
        parent: T.Overlay.overlay
        title: root.editor ? root.editor.howMany : ""
        function ask() {
            countDialog.start(root.editor ? root.editor.n : 0)
        }
        onTyped: (text) => { if (root.editor) root.editor.typeCount(text) }
    }
    CountPicker {
        id: picker
        parent: T.Overlay.overlay
        property int item: -1
        function pick(index) {
            picker.item = index
            picker.start(root.editor.pickerTitle(index), root.editor.each[index])
        }
        onPicked: (value) => { if (root.editor && picker.item >= 0) root.editor.setItem(picker.item, value) }
    }
}
