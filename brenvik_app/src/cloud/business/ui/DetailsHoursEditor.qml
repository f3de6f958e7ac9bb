import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The hours editor: day chips Monday to Sunday, "Open 24 hours", and the opening and closing time buttons
// when it is off. It shows its editor's hours and reports each change through it.
ColumnLayout {
    id: root
    property HoursEditorState editor: null
    readonly property var words: editor ? editor.words : ({})
    spacing: 12

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.editor ? root.editor.chips : []
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.key
                readonly property bool selected: modelData.selected
                width: chipText.implicitWidth + 24
                height: 34
                radius: 17
                color: selected ? Theme.accent.accentPrimary : Theme.colors.surface
                border.width: 1
                border.color: selected ? Theme.accent.accentPrimary : Theme.colors.lineColor
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    color: parent.selected ? Theme.accent.accentOnPrimary : Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.editor.toggleDay(parent.modelData.day)
                }
            }
        }
    }

    DetailsToggle {
        objectName: "hours-all-day"
        Layout.fillWidth: true
        icon: "clock"
        title: root.words.allDay || ""
        value: root.editor ? root.editor.allDay : false
        change: v => root.editor.setAllDay(v)
    }

    component TimeButton: Rectangle {
        id: button
        property bool opening: true
        property string label: ""
        property string time: ""
        Layout.fillWidth: true
        implicitHeight: 56
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.lineColor
        RowLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            Icon { name: "clock"; size: 18; color: Theme.colors.inkMuted }
            Text {
                Layout.fillWidth: true
                text: button.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.inkMuted
                font.family: Theme.plex
                font.pointSize: 12 * Theme.pt
            }
            Text {
                objectName: button.objectName + "-time"
                text: button.time
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
                color: Theme.colors.ink
                font.family: Theme.plex
                font.bold: true
                font.pointSize: 13.5 * Theme.pt
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                const start = root.editor.pickTime(button.opening)
                picker.opening = button.opening
                picker.start(start.hour, start.minute)
            }
        }
    }

    RowLayout {
        visible: root.editor !== null && !root.editor.allDay
        Layout.fillWidth: true
        spacing: 10
        TimeButton {
            objectName: "hours-opens"
            opening: true
            label: root.words.opens || ""
            time: root.editor ? root.editor.opensText : ""
        }
        TimeButton {
            objectName: "hours-closes"
            opening: false
            label: root.words.closes || ""
            time: root.editor ? root.editor.closesText : ""
        }
    }

    DetailsTimePicker {
        id: picker
        objectName: "hours-time-picker"
        property bool opening: true
        okLabel: root.words.choose || ""
        onPicked: (hour, minute) => root.editor.chooseTime(picker.opening, hour, minute)
    }
}
