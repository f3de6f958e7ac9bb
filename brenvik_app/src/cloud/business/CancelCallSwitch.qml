import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The call settings' card "Also call when you cancel a phone order": loads the engine's setting when first
// shown; the switch moves only once the setting is known and nothing runs.
ColumnLayout {
    id: root
    property alias engine: switchState.engine
    property string wording: "en"
    readonly property CancelCallSwitchState viewState: switchState
    readonly property bool rtl: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 6
    Component.onCompleted: switchState.start()

    CancelCallSwitchState {
        id: switchState
        wording: root.wording
    }
    Rectangle {
        objectName: "cancel-call-busy"
        Layout.fillWidth: true
        implicitHeight: 3
        visible: switchState.busy
        color: Theme.accent.accentPrimary
        radius: 1.5
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "cancel-call-title"
                Layout.fillWidth: true
                text: switchState.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                Layout.fillWidth: true
                text: switchState.subtitle
                size: 12.5
                lineHeight: 1.35
                horizontalAlignment: Text.AlignLeft
            }
        }
        KitSwitch {
            id: toggle
            objectName: "cancel-call-switch"
            checked: switchState.on
            enabled: switchState.canChange
            // The switch shows the engine's value; a toggle only reports the wish.
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => switchState.on)
                switchState.change(wanted)
            }
        }
    }
    Text {
        objectName: "cancel-call-error"
        Layout.fillWidth: true
        visible: switchState.error !== ""
        text: switchState.error
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12.5 * Theme.pt
    }
    Btn {
        objectName: "cancel-call-retry"
        visible: switchState.showRetry
        label: switchState.retryLabel
        kind: "ghost"
        small: true
        press: switchState.busy ? null : () => switchState.load()
    }
}
