import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.WebsiteUpdateBanner

// The strip above the pages that offers a running website's template update; it takes no space without one.
Item {
    id: root
    property QtObject model: null
    visible: vm.shown
    implicitWidth: strip.implicitWidth
    implicitHeight: vm.shown ? strip.implicitHeight : 0

    WebsiteUpdateBannerModel {
        id: vm
        objectName: "banner-model"
        model: root.model
        screenWidth: root.Window.width
    }

    Rectangle {
        id: strip
        objectName: "banner"
        visible: vm.shown
        width: root.width
        height: root.height
        implicitWidth: line.implicitWidth + 32
        implicitHeight: line.implicitHeight + 20
        color: Theme.alpha(Theme.amber, 0.14)

        GridLayout {
            id: line
            x: 16
            y: 10
            width: parent.width - 32
            columns: 3
            columnSpacing: 10
            rowSpacing: 6

            Icon {
                Layout.row: 0
                Layout.column: 0
                Layout.alignment: Qt.AlignVCenter
                name: "sparkle"
                size: 18
                color: Theme.amber
            }
            Text {
                objectName: "banner-message"
                Layout.row: 0
                Layout.column: 1
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: vm.messageMarkup
                textFormat: Text.StyledText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                wrapMode: Text.Wrap
            }
            Row {
                objectName: "banner-actions"
                Layout.row: vm.narrow ? 1 : 0
                Layout.column: vm.narrow ? 0 : 2
                Layout.columnSpan: vm.narrow ? 3 : 1
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                spacing: 0
                Btn {
                    objectName: "banner-later"
                    kind: "ghost"
                    label: "Later"
                    press: () => vm.putOff()
                }
                Btn {
                    objectName: "banner-whats-new"
                    kind: "ghost"
                    label: "What’s new"
                    press: () => vm.openDialog()
                }
                Item {
                    width: 4
                    height: 1
                }
                UpdateButton {
                    objectName: "banner-update"
                    label: "Update"
                    busy: vm.busy
                    press: () => vm.openDialog()
                }
            }
        }
    }

    Connections {
        target: vm
        function onDialogChanged() {
            if (vm.dialogOpen)
                dialog.open();
            else
                dialog.close();
        }
    }

    Popup {
        id: dialog
        objectName: "banner-dialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 24
        width: Math.min(460, (parent ? parent.width : 460) - 48)
        onClosed: vm.closeDialog()
        background: Rectangle {
            color: Theme.colors.surface
            radius: 10
            border.width: 1
            border.color: Theme.colors.lineColor
        }
        contentItem: ColumnLayout {
            LayoutMirroring.enabled: root.LayoutMirroring.enabled
            LayoutMirroring.childrenInherit: true
            spacing: 0
            Text {
                objectName: "banner-dialog-title"
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                text: vm.dialogTitle
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(18)
                wrapMode: Text.Wrap
            }
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(notes.implicitHeight, (root.Window.height > 0 ? root.Window.height : 600) * 0.6)
                contentHeight: notes.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ColumnLayout {
                    id: notes
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: vm.dialogNotes
                        RowLayout {
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.bottomMargin: 6
                            spacing: 8
                            Icon {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 3
                                name: "add_circle"
                                size: 15
                                color: Theme.green
                            }
                            Text {
                                objectName: "banner-dialog-note"
                                Layout.fillWidth: true
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13.5 * Theme.pt
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    Muted {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        size: 12.5
                        text: "Your orders, bookings, menu and your own changes all stay. You can undo it in Modify (“Undo the last change”)."
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 18
                spacing: 8
                Item {
                    Layout.fillWidth: true
                }
                Btn {
                    objectName: "banner-dialog-not-now"
                    kind: "ghost"
                    label: "Not now"
                    press: () => vm.closeDialog()
                }
                Btn {
                    objectName: "banner-dialog-update"
                    kind: "primary"
                    label: "Update my website"
                    press: () => vm.confirmDialog()
                }
            }
        }
    }
}
