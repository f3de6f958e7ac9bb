import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Settings

// What one connected assistant may do: "See only" and "See and change" for every area at once, or a level
// per area inside "Choose by area", never above what the person's role allows. "Save" answers through the
// state; any other close answers nothing.
Dialog {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property ConnectorAccessDialogState state: null
    property bool byAreaOpen: false
    readonly property var words: root.state ? root.state.words : ({})
    objectName: "connector-access"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(480 + 48, (parent ? parent.width : 528) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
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
            objectName: "connector-access-title"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            text: root.words.accessTitle || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font: Theme.titleFont(20)
        }
    }
    contentItem: ScrollView {
        id: scroller
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.min(body.implicitHeight, 520)
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            id: body
            width: scroller.availableWidth
            spacing: 12
            Muted {
                objectName: "connector-access-text"
                Layout.fillWidth: true
                text: root.words.accessText || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "connector-access-see-only"
                    Layout.fillWidth: true
                    label: root.words.seeOnly || ""
                    press: () => root.state._setAll("see")
                }
                Btn {
                    objectName: "connector-access-see-and-change"
                    Layout.fillWidth: true
                    label: root.words.seeAndChange || ""
                    press: () => root.state._setAll("change")
                }
            }
            ItemDelegate {
                objectName: "connector-access-by-area"
                Layout.fillWidth: true
                text: root.words.byArea || ""
                onClicked: root.byAreaOpen = !root.byAreaOpen
                contentItem: RowLayout {
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        text: root.words.byArea || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Icon {
                        name: root.byAreaOpen ? "expand_less" : "expand"
                        size: 20
                        color: Theme.colors.inkMuted
                    }
                }
            }
            ColumnLayout {
                objectName: "connector-access-areas"
                visible: root.byAreaOpen
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: root.state ? root.state.areas : []
                    delegate: ColumnLayout {
                        id: block
                        required property var modelData
                        objectName: "connector-access-area-" + block.modelData.area
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: block.modelData.label
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13 * Theme.pt
                        }
                        Muted {
                            objectName: "connector-access-blocked-" + block.modelData.area
                            visible: block.modelData.blocked
                            Layout.fillWidth: true
                            text: root.words.notAllowed || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        ComboBox {
                            id: levels
                            objectName: "connector-access-level-" + block.modelData.area
                            readonly property int chosenIndex:
                                block.modelData.items.findIndex(item => item.value === block.modelData.value)
                            Layout.fillWidth: true
                            implicitHeight: 40
                            enabled: !block.modelData.blocked
                            model: block.modelData.items
                            textRole: "label"
                            valueRole: "value"
                            currentIndex: levels.chosenIndex
                            leftPadding: levels.mirrored ? 32 : 12
                            rightPadding: levels.mirrored ? 12 : 32
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            onActivated: index => {
                                const chosen = levels.valueAt(index)
                                levels.currentIndex = Qt.binding(() => levels.chosenIndex)
                                root.state.choose(block.modelData.area, chosen)
                            }
                            background: Rectangle {
                                color: levels.enabled ? Theme.colors.surface : Theme.colors.pageBg
                                radius: 6
                                border.width: 1
                                border.color: Theme.colors.lineColor
                            }
                            contentItem: Text {
                                text: levels.displayText
                                textFormat: Text.PlainText
                                color: levels.enabled ? Theme.colors.ink : Theme.colors.inkMuted
                                font: levels.font
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                            }
                            indicator: Icon {
                                x: levels.mirrored ? 8 : levels.width - width - 8
                                y: (levels.height - height) / 2
                                name: "expand"
                                size: 16
                                color: Theme.colors.inkMuted
                            }
                            delegate: ItemDelegate {
                                id: choice
                                required property var modelData
                                required property int index
                                objectName: "connector-access-item-" + block.modelData.area + "-" + choice.modelData.value
                                width: levels.width
                                height: 48
                                enabled: choice.modelData.enabled
                                highlighted: levels.highlightedIndex === choice.index
                                contentItem: Text {
                                    text: choice.modelData.label
                                    textFormat: Text.PlainText
                                    color: choice.enabled ? Theme.colors.ink : Theme.colors.inkMuted
                                    font: levels.font
                                    verticalAlignment: Text.AlignVCenter
                                    horizontalAlignment: Text.AlignLeft
                                }
                                background: Rectangle {
                                    color: choice.highlighted ? Theme.colors.pageBg : Theme.colors.surface
                                }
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
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 8
            Btn {
                objectName: "connector-access-cancel"
                kind: "ghost"
                label: root.words.cancel || ""
                press: () => root.close()
            }
            Btn {
                objectName: "connector-access-save"
                kind: "primary"
                label: root.words.save || ""
                press: () => root.state.save()
            }
        }
    }
}
