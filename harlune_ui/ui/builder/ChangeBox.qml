import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Builder

// vm.words.changeTitle: a change of a built app in words, or a look taken from a picture.
Panel {
    id: root
    property QtObject model: null
    property int appId: 0
    property bool busy: false
    readonly property ChangeBoxModel box: vm
    borderColor: Qt.rgba(0xF2 / 255, 0xA9 / 255, 0x3B / 255, 0.6)

    ColumnLayout {
        spacing: 10
        // Inside the content: the panel's default property is its content item.
        ChangeBoxModel {
            id: vm
            model: root.model
            view: root
            appId: root.appId
            busy: root.busy
        }
        RowLayout {
            spacing: 8
            Icon {
                name: "auto_fix_high"
                color: Theme.amber
            }
            Text {
                text: vm.words.changeTitle
                color: Theme.colors.ink
                font: Theme.titleFont(17)
            }
        }
        Muted {
            Layout.fillWidth: true
            size: 12.5
            wrapMode: Text.Wrap
            text: vm.words.changeNote
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextArea {
                objectName: "change-text"
                Layout.fillWidth: true
                enabled: !vm.locked
                wrapMode: TextEdit.Wrap
                placeholderText: vm.words.changeBoxHint
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                text: vm.text.text
                onTextChanged: vm.text.text = text
                Keys.onReturnPressed: event => {
                    if (event.modifiers & Qt.ShiftModifier) {
                        event.accepted = false
                        return
                    }
                    vm.makeChange()
                }
                background: Rectangle {
                    color: Theme.theme.inputFill
                    radius: Theme.theme.inputRadius
                    border.width: 1
                    border.color: Theme.theme.inputBorder
                }
            }
            Btn {
                objectName: "change-make"
                kind: "primary"
                iconName: "arrow_up"
                label: vm.words.makeTheChange
                press: vm.locked ? null : () => vm.makeChange()
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: vm.suggestions
                delegate: Btn {
                    required property string modelData
                    required property int index
                    objectName: "change-suggestion-" + index
                    small: true
                    label: modelData
                    press: vm.locked ? null : () => vm.useSuggestion(index)
                }
            }
            Btn {
                objectName: "change-look"
                small: true
                iconName: "camera"
                label: vm.words.lookLikePicture
                press: vm.locked ? null : () => vm.lookLikePicture()
            }
        }
    }
}
