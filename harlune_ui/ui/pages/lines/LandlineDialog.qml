import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Lines

// The codes that forward a landline or mobile to a number the AI answers, and turning that on or off.
// Texts align left explicitly, so that right-to-left layouts mirror them.
Dialog {
    id: root
    property LandlineDialogModel state: null
    property bool rtl: false
    property var reply: null
    readonly property var words: root.state ? root.state.words : ({})
    objectName: "landline-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0

    onClosed: {
        if (root.state)
            root.state.close()
        if (root.reply)
            root.reply.give(true)
    }
    Connections {
        target: root.state
        function onFinished() { root.close() }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    contentItem: ScrollView {
        id: scroller
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: Math.min(520, (root.parent ? root.parent.width : 568) - 48)
        implicitHeight: Math.min(body.implicitHeight + 48, (root.parent ? root.parent.height : 640) - 48)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            x: 24
            y: 24
            width: scroller.availableWidth - 48
            spacing: 0
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: root.words.title ?? ""
                color: Theme.colors.ink
                font: Theme.titleFont(22)
                wrapMode: Text.Wrap
            }
            Muted {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 16
                size: 13
                text: root.words.subtitle ?? ""
            }
            Panel {
                objectName: "forward-no-target"
                visible: root.state !== null && !root.state.hasTargets
                Layout.fillWidth: true
                Muted {
                    horizontalAlignment: Text.AlignLeft
                    text: root.words.noTarget ?? ""
                }
            }
            ColumnLayout {
                visible: root.state !== null && root.state.hasTargets
                Layout.fillWidth: true
                spacing: 0
                Segmented {
                    objectName: "forward-from"
                    items: root.state ? root.state.fromItems : []
                    value: root.state ? root.state.from : ""
                    change: value => root.state.chooseFrom(value)
                }
                Field {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    label: root.state ? root.state.numberLabel : ""
                    TextInputField {
                        objectName: "forward-from-number"
                        text: root.state ? root.state.number : ""
                        placeholderText: root.state ? root.state.numberPlaceholder : ""
                        font.pointSize: 16 * Theme.pt
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        Accessible.name: root.state ? root.state.numberLabel : ""
                        onTextEdited: root.state.number = text
                    }
                }
                Field {
                    visible: root.state !== null && root.state.showTargets
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    label: root.words.forwardTo ?? ""
                    Dropdown {
                        objectName: "forward-to"
                        Accessible.name: root.words.forwardTo ?? ""
                        items: root.state ? root.state.targetItems : []
                        value: root.state ? root.state.target : undefined
                        change: id => root.state.chooseTarget(id)
                    }
                }
                Segmented {
                    objectName: "forward-when"
                    Layout.topMargin: 12
                    items: root.state ? root.state.whenItems : []
                    value: root.state ? root.state.when : ""
                    change: value => root.state.chooseWhen(value)
                }
                ColumnLayout {
                    objectName: "forward-actions"
                    visible: root.state !== null && root.state.showActions
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 0
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        Btn {
                            objectName: "forward-on"
                            kind: "primary"
                            iconName: "phone_forwarded"
                            label: root.words.turnOn ?? ""
                            press: () => root.state.turn(true)
                        }
                        Btn {
                            objectName: "forward-off"
                            iconName: "phone_disabled"
                            label: root.words.turnOff ?? ""
                            press: () => root.state.turn(false)
                        }
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: root.state ? root.state.instruction : ""
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "forward-on-codes"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        mono: true
                        size: 13
                        color: Theme.colors.ink
                        textFormat: Text.PlainText
                        text: root.state ? root.state.onLine : ""
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "forward-off-codes"
                        Layout.fillWidth: true
                        mono: true
                        size: 13
                        color: Theme.colors.ink
                        textFormat: Text.PlainText
                        text: root.state ? root.state.offLine : ""
                    }
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "forward-status"
                        visible: text !== ""
                        Layout.topMargin: 8
                        text: root.state ? root.state.statusText : ""
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                        font.weight: 600
                        color: root.state && root.state.status === "on" ? Theme.colors.greenInk : Theme.colors.inkMuted
                    }
                    Muted {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        size: 12
                        text: root.state ? root.state.tip : ""
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Item { Layout.fillWidth: true }
                Btn {
                    objectName: "forward-close"
                    label: root.words.close ?? ""
                    press: () => root.state.close()
                }
            }
        }
    }
}
