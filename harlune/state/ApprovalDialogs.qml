import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQml.Models
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.State

// Where the main computer's requests to run a tool ask the person, one dialog each, the newest on top. Only
// "Allow" answers yes; "Don’t allow", Escape and a tap outside answer no. Place it over the whole window.
Item {
    id: root
    property QtObject model: null

    ApprovalRequests {
        id: requests
        model: root.model
    }

    Instantiator {
        model: requests
        delegate: Dialog {
            id: dialog
            required property int dialogId
            required property string heading
            required property string body
            parent: root
            anchors.centerIn: parent
            modal: true
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            width: Math.min(460, root.width - 48)
            padding: 24
            Component.onCompleted: dialog.open()
            onClosed: requests.answer(dialog.dialogId, false)

            background: Rectangle {
                radius: 12
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor
            }
            contentItem: ColumnLayout {
                objectName: "approval-dialog"
                readonly property int dialogId: dialog.dialogId
                spacing: 14
                Text {
                    objectName: "approval-title"
                    Layout.fillWidth: true
                    text: dialog.heading
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "approval-text"
                    Layout.fillWidth: true
                    text: dialog.body
                    textFormat: Text.PlainText
                    color: Theme.colors.inkMuted
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 12
                    elide: Text.ElideRight
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    Btn {
                        objectName: "approval-deny"
                        label: "Don’t allow"
                        kind: "ghost"
                        press: () => {
                            requests.answer(dialog.dialogId, false)
                            dialog.close()
                        }
                    }
                    Btn {
                        objectName: "approval-allow"
                        label: "Allow"
                        kind: "primary"
                        press: () => {
                            requests.answer(dialog.dialogId, true)
                            dialog.close()
                        }
                    }
                }
            }
        }
    }
}
