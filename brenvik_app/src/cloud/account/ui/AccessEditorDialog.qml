import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Account

// What one member may use: a switch per permission the editor shows, which the state allows to turn on
// only when it may be given. "Usual for …" and "Save" answer through the state; any other close cancels.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property AccessEditorState state: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 48)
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
            objectName: "access-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.state ? root.state.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: ColumnLayout {
        objectName: "access-editor"
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 12
        Muted {
            objectName: "access-text"
            Layout.fillWidth: true
            text: root.state ? root.state.text : ""
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(list.implicitHeight, 420)
            clip: true
            contentWidth: availableWidth
            ColumnLayout {
                id: list
                width: parent ? parent.width : 0
                spacing: 4
                Repeater {
                    model: root.state ? root.state.rows : []
                    delegate: RowLayout {
                        id: grant
                        required property var modelData
                        objectName: "grant-" + modelData.key
                        Layout.fillWidth: true
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: grant.modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.weight: Font.DemiBold
                                font.pointSize: 13 * Theme.pt
                            }
                            Muted {
                                objectName: "grant-hint-" + grant.modelData.key
                                Layout.fillWidth: true
                                text: grant.modelData.hint
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        KitSwitch {
                            id: grantSwitch
                            objectName: "grant-switch-" + grant.modelData.key
                            checked: grant.modelData.on
                            enabled: grant.modelData.enabled
                            Accessible.name: grant.modelData.label
                            onToggled: {
                                const wanted = grantSwitch.checked
                                grantSwitch.checked = Qt.binding(() => grant.modelData.on)
                                root.state.toggle(grant.modelData.key, wanted)
                            }
                        }
                    }
                }
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 20
        RowLayout {
            id: buttons
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "access-defaults"
                kind: "ghost"
                label: root.state ? root.state.defaultsLabel : ""
                press: () => root.state.useDefaults()
            }
            Item {
                Layout.fillWidth: true
            }
            Btn {
                objectName: "access-cancel"
                kind: "ghost"
                label: root.state ? root.state.cancelLabel : ""
                press: () => root.close()
            }
            Btn {
                objectName: "access-save"
                kind: "primary"
                label: root.state ? root.state.saveLabel : ""
                press: () => root.state.save()
            }
        }
    }
}
