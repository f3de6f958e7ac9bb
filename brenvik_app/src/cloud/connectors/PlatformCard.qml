import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud.Connectors

// One assistant: Connect copies what it needs and opens its page; the row opens the steps.
Panel {
    id: root
    property string platformId: ""
    property bool listed: false
    property string wording: "en"
    readonly property var card: cardModel
    vInset: 14
    hInset: 16

    function openHelp() {
        const shown = (helpModel.phone ? helpSheet : helpDialog).createObject(root)
        shown.open()
    }

    ColumnLayout {
        PlatformCardModel {
            id: cardModel
            platformId: root.platformId
            listed: root.listed
            locale: root.wording
            width: root.width
            onSnack: text => Kit.showSnack(root, text)
        }
        // The help's texts, and whether this screen shows it as a sheet or a dialog.
        PlatformHelpModel {
            id: helpModel
            platformId: root.platformId
            locale: root.wording
            screenWidth: root.Window.window ? root.Window.window.width : root.width
            onSnack: text => Kit.showSnack(root, text)
        }

        Component {
            id: helpSheet
            BottomSheet {
                id: sheet
                maxWidth: parent ? parent.width : 640
                topGap: parent ? parent.height * 0.1 : 48
                onClosed: sheet.destroy()
                PlatformHelp {
                    width: sheet.width
                    height: (sheet.parent ? sheet.parent.height * 0.9 : 600) - 40
                    help: helpModel
                }
            }
        }
        Component {
            id: helpDialog
            Popup {
                id: dialog
                parent: T.Overlay.overlay
                modal: true
                focus: true
                padding: 0
                width: Math.min(760, parent ? parent.width - 32 : 760)
                height: Math.min(820, parent ? parent.height - 32 : 820)
                x: parent ? Math.round((parent.width - width) / 2) : 0
                y: parent ? Math.round((parent.height - height) / 2) : 0
                onClosed: dialog.destroy()
                background: Rectangle {
                    color: Theme.colors.surface
                    radius: 12
                    border.width: 1
                    border.color: Theme.colors.lineColor
                }
                PlatformHelp {
                    anchors.fill: parent
                    help: helpModel
                }
            }
        }

        spacing: 10

        Item {
            Layout.fillWidth: true
            implicitHeight: headRow.implicitHeight
            MouseArea {
                objectName: "row-" + root.platformId
                anchors.fill: parent
                enabled: cardModel.canConnect
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: cardModel.toggle()
            }
            RowLayout {
                id: headRow
                width: parent.width
                spacing: 12
                PlatformMark {
                    source: cardModel.markSource
                    name: cardModel.name
                    Layout.alignment: Qt.AlignVCenter
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: cardModel.name
                        textFormat: Text.PlainText
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                    Muted {
                        objectName: "subtitle-" + root.platformId
                        Layout.fillWidth: true
                        text: cardModel.subtitle
                        horizontalAlignment: Text.AlignLeft
                        maximumLineCount: 2
                    }
                }
                Pill {
                    objectName: "soon-" + root.platformId
                    visible: !cardModel.canConnect
                    label: cardModel.soonLabel
                }
                Btn {
                    objectName: "help-" + root.platformId
                    visible: cardModel.canConnect
                    iconName: "help"
                    small: true
                    press: () => root.openHelp()
                    Accessible.name: cardModel.helpTip
                    ToolTip.visible: hovered
                    ToolTip.text: cardModel.helpTip
                }
                Btn {
                    objectName: "connect-" + root.platformId
                    visible: cardModel.canConnect && !cardModel.connectBelow
                    kind: "primary"
                    label: cardModel.connectLabel
                    press: cardModel.busy ? null : () => cardModel.connect()
                }
            }
        }
        Btn {
            objectName: "connect-below-" + root.platformId
            visible: cardModel.canConnect && cardModel.connectBelow
            Layout.fillWidth: true
            kind: "primary"
            label: cardModel.connectLabel
            press: cardModel.busy ? null : () => cardModel.connect()
        }

        ColumnLayout {
            objectName: "open-" + root.platformId
            visible: cardModel.open
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "copied-" + root.platformId
                Layout.fillWidth: true
                text: cardModel.copiedLine
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.WrapAnywhere
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: cardModel.steps
                Text {
                    required property string modelData
                    required property int index
                    objectName: "step-" + root.platformId + "-" + (index + 1)
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 12.5 * Theme.pt
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "pictures-" + root.platformId
                    iconName: "photo_camera"
                    small: true
                    label: cardModel.picturesLabel
                    press: () => root.openHelp()
                }
                Btn {
                    objectName: "description-" + root.platformId
                    visible: cardModel.hasDescription
                    iconName: "content_copy"
                    small: true
                    label: cardModel.descriptionLabel
                    press: () => cardModel.copyDescription()
                }
                Btn {
                    objectName: "browser-" + root.platformId
                    iconName: "open_in_new"
                    small: true
                    label: cardModel.browserLabel
                    press: () => cardModel.openInBrowser()
                }
            }
        }
    }
}
