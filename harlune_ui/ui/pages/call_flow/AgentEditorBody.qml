import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The editor's fields, top to bottom.
ColumnLayout {
    id: root
    property var editor: null
    readonly property bool person: root.editor ? root.editor.isPerson : false
    readonly property bool incoming: root.editor ? root.editor.isIncoming : false
    readonly property var words: root.editor ? root.editor.words : ({})
    spacing: 16

    Item { implicitHeight: 4 }
    Field {
        Layout.fillWidth: true
        label: root.words.name || ""
        TextInputField {
            objectName: "name"
            Layout.fillWidth: true
            text: root.editor ? root.editor.name.text : ""
            onTextEdited: root.editor.name.text = text
            Accessible.name: root.words.name || ""
        }
    }
    Field {
        visible: !root.incoming
        Layout.fillWidth: true
        label: root.words.when || ""
        EditorArea {
            objectName: "when"
            lines: 2
            controller: root.editor ? root.editor.when : null
            hint: root.editor ? root.editor.whenHint : ""
            Accessible.name: root.words.when || ""
        }
    }
    Field {
        visible: root.editor && root.editor.showWho
        Layout.fillWidth: true
        label: root.words.who || ""
        hint: root.words.whoHelp || ""
        Dropdown {
            objectName: "member"
            Layout.fillWidth: true
            items: root.editor ? root.editor.whoItems : []
            value: root.editor ? root.editor.whoValue : ""
            change: value => root.editor.chooseMember(value)
            Accessible.name: root.words.who || ""
        }
    }
    Field {
        visible: root.editor && root.editor.showDevice
        Layout.fillWidth: true
        label: root.words.ring || ""
        hint: root.words.deviceHelp || ""
        Dropdown {
            objectName: "device"
            Layout.fillWidth: true
            items: root.editor ? root.editor.deviceItems : []
            value: root.editor ? root.editor.deviceValue : ""
            change: value => root.editor.chooseDevice(value)
            Accessible.name: root.words.ring || ""
        }
    }
    Field {
        visible: root.editor && root.editor.showDevice
        Layout.fillWidth: true
        label: root.words.phone || ""
        hint: root.words.phoneHelp || ""
        TextInputField {
            objectName: "number"
            Layout.fillWidth: true
            placeholderText: root.words.phoneHint || ""
            text: root.editor ? root.editor.number.text : ""
            onTextEdited: root.editor.number.text = text
            Accessible.name: root.words.phone || ""
        }
    }
    AgentEditorUses {
        visible: !root.person
        Layout.fillWidth: true
        editor: root.editor
    }
    Item { implicitHeight: 4 }
}
