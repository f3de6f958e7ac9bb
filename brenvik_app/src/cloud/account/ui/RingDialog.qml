import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Account

// Whom one line rings: boxes for all owners, admins and staff, then one per person who is not a viewer.
// "Save" answers through the state; any other close changes nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property RingDialogState state: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 48)
    padding: 24
    topPadding: 12
    onClosed: if (root.reply) root.reply.give(true)

    Connections {
        target: root.state
        function onAnswered() {
            root.close()
        }
    }

    component Tick: RowLayout {
        id: tick
        property string key: ""
        property string label: ""
        property string sub: ""
        property bool on: false
        property var change: null
        objectName: tick.key
        Layout.fillWidth: true
        spacing: 10
        CheckBox {
            id: box
            objectName: tick.key + "-box"
            checked: tick.on
            Accessible.name: tick.label
            onToggled: {
                const wanted = box.checked
                box.checked = Qt.binding(() => tick.on)
                tick.change(wanted)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                Layout.fillWidth: true
                text: tick.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Muted {
                visible: tick.sub !== ""
                Layout.fillWidth: true
                text: tick.sub
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleText.implicitHeight + 22
        Text {
            id: titleText
            objectName: "ring-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.state ? root.state.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: ColumnLayout {
        objectName: "ring-dialog"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Muted {
            Layout.fillWidth: true
            text: root.state ? root.state.text : ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: root.state ? root.state.roleRows : []
            delegate: Tick {
                required property var modelData
                key: "ring-role-" + modelData.role
                label: modelData.label
                on: modelData.on
                change: wanted => root.state.tickRole(modelData.role, wanted)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Theme.colors.lineColor
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(people.implicitHeight, 300)
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                id: people
                width: parent ? parent.width : 0
                spacing: 4
                Repeater {
                    model: root.state ? root.state.peopleRows : []
                    delegate: Tick {
                        required property var modelData
                        key: "ring-user-" + modelData.id
                        label: modelData.name
                        sub: modelData.roleLabel
                        on: modelData.on
                        change: wanted => root.state.tickPerson(modelData.id, wanted)
                    }
                }
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "ring-cancel"
                kind: "ghost"
                label: root.state ? root.state.cancelLabel : ""
                press: () => root.close()
            }
            Btn {
                objectName: "ring-save"
                kind: "primary"
                label: root.state ? root.state.saveLabel : ""
                press: () => root.state.save()
            }
        }
    }
}
