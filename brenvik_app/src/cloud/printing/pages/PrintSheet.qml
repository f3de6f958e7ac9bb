import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// The sheet of one order: where to print it, the style of the preview and the preview itself. Failures
// float in its own snack bar.
SnackHost {
    id: root
    required property var sheet
    implicitHeight: column.implicitHeight + 40
    LayoutMirroring.enabled: root.sheet.rtl
    LayoutMirroring.childrenInherit: true

    Connections {
        target: root.sheet
        function onSnack(text) { root.show(text) }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        clip: true
        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 14
            Text {
                objectName: "print-sheet-title"
                Layout.fillWidth: true
                text: root.sheet.title
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 17 * Theme.pt
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: "print-sheet-error"
                visible: root.sheet.error !== ""
                Layout.fillWidth: true
                text: root.sheet.error
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            LoadingSkeleton {
                objectName: "print-sheet-loading"
                visible: root.sheet.loading
                layout: "orders"
                Layout.fillWidth: true
            }
            Muted {
                objectName: "print-sheet-empty"
                visible: root.sheet.loaded && root.sheet.emptyText !== ""
                Layout.fillWidth: true
                text: root.sheet.emptyText
                size: 13
                horizontalAlignment: Text.AlignLeft
            }
            Flow {
                visible: root.sheet.loaded
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: root.sheet.printers
                    Btn {
                        required property var modelData
                        objectName: modelData.key
                        kind: "primary"
                        iconName: "printing_printer"
                        label: modelData.label
                        press: root.sheet.canPrint ? (() => root.sheet.printOn(modelData.id)) : null
                    }
                }
            }
            Segmented {
                objectName: "print-style"
                visible: root.sheet.loaded
                value: root.sheet.style
                items: root.sheet.styleChoices
                change: value => root.sheet.restyle(value)
            }
            Muted {
                visible: root.sheet.loaded
                Layout.fillWidth: true
                text: root.sheet.previewNote
                size: 11.5
                horizontalAlignment: Text.AlignLeft
            }
            TicketPreview {
                visible: root.sheet.loaded && root.sheet.preview.hasTicket
                Layout.fillWidth: true
                preview: root.sheet.preview
            }
        }
    }
}
