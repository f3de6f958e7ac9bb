import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The business's feature switches on the general settings tab. The host listens to changeSaved to reload
// the business overview. With no features offered it shows nothing; a failed load shows its sentence and
// "Try again".
ColumnLayout {
    id: root
    property alias engine: panelState.engine
    property string wording: "en"
    readonly property FeaturesPanelState viewState: panelState
    readonly property bool rtl: root.wording === "fa" || root.wording === "faDigits"
    signal changeSaved()
    visible: panelState.shown
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true
    spacing: 0
    Component.onCompleted: panelState.start()

    FeaturesPanelState {
        id: panelState
        wording: root.wording
        onChangeSaved: root.changeSaved()
    }
    Section {
        objectName: "settings-features"
        Layout.fillWidth: true
        Layout.topMargin: 16
        title: panelState.title
        Muted {
            Layout.fillWidth: true
            text: panelState.intro
            size: 13
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            objectName: "features-loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            visible: !panelState.loaded && panelState.error === ""
            radius: 12
            color: Theme.colors.lineColor
            Accessible.role: Accessible.StaticText
            Accessible.name: panelState.loadingLabel
        }
        Text {
            objectName: "features-error"
            Layout.fillWidth: true
            visible: panelState.error !== ""
            text: panelState.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: root.rtl ? "Noto Sans Arabic" : Theme.plex
        }
        Btn {
            objectName: "features-retry"
            visible: panelState.error !== ""
            kind: "ghost"
            label: panelState.retryLabel
            press: () => panelState.retry()
        }
        Repeater {
            model: panelState.rows
            delegate: ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 2
                SwitchRow {
                    objectName: modelData.key
                    Layout.fillWidth: true
                    label: modelData.title
                    value: modelData.on
                    enabled: panelState.switchesEnabled
                    change: panelState.switchesEnabled ? (on => panelState.toggle(root, modelData.id, on)) : null
                    Accessible.name: modelData.title
                }
                Muted {
                    Layout.fillWidth: true
                    text: modelData.line
                    size: 12.5
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
