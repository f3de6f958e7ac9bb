import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The done step: whether customers can find the business yet, what is still missing, and the tour.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var view: body.view
    spacing: 18

    SetupDoneState {
        id: body
        flow: root.flowState
    }

    Panel {
        visible: body.state === "ready"
        Layout.fillWidth: true
        RowLayout {
            spacing: 12
            Icon {
                Layout.alignment: Qt.AlignTop
                name: root.view.listed === true ? "check_circle" : "info"
                color: root.view.listed === true ? Theme.colors.greenInk : Theme.colors.amberInk
                size: 30
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "setup-done-state"
                    Layout.fillWidth: true
                    text: root.view.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font.weight: Font.Bold
                    font.pointSize: 16 * Theme.pt
                }
                Muted {
                    objectName: "setup-done-line"
                    visible: text !== ""
                    Layout.fillWidth: true
                    size: 13.5
                    text: root.view.line || ""
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
    Btn {
        objectName: "setup-tour"
        visible: body.state === "ready"
        Layout.fillWidth: true
        kind: "primary"
        iconName: "map"
        label: root.view.tour || ""
        press: () => body.showMeAround()
    }
    Text {
        objectName: "setup-done-error"
        visible: body.hasError
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
