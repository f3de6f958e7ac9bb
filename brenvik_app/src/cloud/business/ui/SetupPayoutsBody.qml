import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages

// The payouts step: card payments with the provider, ready or not, and the way to its secure pages.
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var view: body.view
    spacing: 8

    SetupPayoutsState {
        id: body
        flow: root.flowState
    }

    Panel {
        visible: body.state === "ready"
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Icon { name: "briefcase"; color: Theme.colors.amberInk; size: 22 }
                Text {
                    Layout.fillWidth: true
                    text: body.words.title || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(18)
                }
                Pill { objectName: "setup-payouts-state"; label: root.view.pill || ""; tone: root.view.tone || "neutral" }
            }
            Muted {
                Layout.fillWidth: true
                // Wrapped to the panel: its unwrapped length would widen the panel and push the pill out.
                Layout.preferredWidth: 0
                Layout.bottomMargin: 4
                size: 13.5
                text: body.words.about || ""
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Btn {
                objectName: "setup-payouts"
                visible: root.view.showButton === true
                kind: "primary"
                iconName: "open_in_new"
                label: root.view.button || ""
                enabled: root.view.canPress === true
                press: () => body.connectPayments()
            }
        }
    }
    Text {
        objectName: "setup-payouts-error"
        visible: body.hasError
        Layout.fillWidth: true
        text: body.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
