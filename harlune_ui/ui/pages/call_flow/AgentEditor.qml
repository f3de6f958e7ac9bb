import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui

// One call-flow card's editor. Everything it shows and does is the editor model's; closing it any other way
// than "Save" or "Delete" stores nothing.
Dialog {
    id: root
    property var editor: null
    property bool rtl: false
    readonly property var words: root.editor ? root.editor.words : ({})
    objectName: "agent-editor"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(620, (root.parent ? root.parent.width : 660) - 40)
    height: Math.min(760, (root.parent ? root.parent.height : 800) - 40)
    padding: 0
    onClosed: if (root.editor) root.editor.cancel()

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: RowLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Item { implicitWidth: 14 }
        Icon {
            Layout.topMargin: 20
            name: root.editor && root.editor.isPerson ? "person" : "smart_toy"
            color: root.editor && root.editor.isPerson ? Theme.colors.greenInk : Theme.colors.amberInk
            size: 24
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 20
            objectName: "editor-title"
            text: root.editor ? root.editor.title : ""
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(20)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            visible: root.editor && !root.editor.isIncoming
            Layout.topMargin: 20
            text: root.words.on || ""
        }
        KitSwitch {
            visible: root.editor && !root.editor.isIncoming
            objectName: "enabled"
            Layout.topMargin: 20
            drawScale: 0.75
            checked: root.editor ? root.editor.on : false
            Accessible.name: (root.words.on || "").trim()
            onToggled: {
                root.editor.setOn(checked)
                checked = Qt.binding(() => root.editor ? root.editor.on : false)
            }
        }
        Item { implicitWidth: 14 }
    }
    contentItem: ScrollView {
        id: scroller
        objectName: "editor-body"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        clip: true
        contentWidth: availableWidth
        AgentEditorBody {
            x: 24
            width: scroller.availableWidth - 48
            editor: root.editor
        }
    }
    footer: RowLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Item { implicitWidth: 12 }
        Btn {
            visible: root.editor && !root.editor.isIncoming
            objectName: "delete"
            Layout.bottomMargin: 16
            label: root.words.delete || ""
            iconName: "delete"
            kind: "ghost"
            press: root.editor && !root.editor.busy ? () => root.editor.remove() : null
        }
        Item { Layout.fillWidth: true }
        Btn {
            objectName: "cancel"
            Layout.bottomMargin: 16
            label: root.words.cancel || ""
            press: () => root.close()
        }
        Btn {
            objectName: "save"
            Layout.bottomMargin: 16
            label: root.words.save || ""
            kind: "primary"
            press: root.editor && !root.editor.busy ? () => root.editor.save() : null
        }
        Item { implicitWidth: 12 }
    }
}
