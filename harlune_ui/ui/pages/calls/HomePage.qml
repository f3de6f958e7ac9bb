import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Calls

// The first page: whether Duz is ready and answering, the lines, the next steps, live calls and the latest
// calls. Every block can be hidden by the host.
Item {
    id: root
    property var model: null
    readonly property alias home: home
    objectName: "home-page"
    implicitHeight: column.implicitHeight

    HomePageModel {
        id: home
        model: root.model
    }

    ColumnLayout {
        id: column
        width: Math.min(880, root.width)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20

        Slot {
            Layout.fillWidth: true
            key: "home.top"
            model: root.model
        }
        Item {
            objectName: "home-status-gap"
            visible: UiExtras.allows("home.status") && !home.linesLoaded
            Layout.fillWidth: true
            Layout.preferredHeight: 60
        }
        Panel {
            objectName: "home-status"
            visible: UiExtras.allows("home.status") && home.linesLoaded
            Layout.fillWidth: true
            RowLayout {
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        Lamp {
                            objectName: "home-lamp"
                            lampState: home.lamp
                        }
                        Eyebrow {
                            objectName: "home-eyebrow"
                            text: home.eyebrow
                        }
                    }
                    Text {
                        objectName: "home-headline"
                        Layout.fillWidth: true
                        text: home.headline
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        color: Theme.colors.ink
                        font: Theme.titleFont(26)
                    }
                    Muted {
                        objectName: "home-muted"
                        Layout.fillWidth: true
                        text: home.muted
                        textFormat: Text.PlainText
                        maximumLineCount: 2
                    }
                    Btn {
                        objectName: "connect-line"
                        visible: home.offerConnect
                        kind: "primary"
                        iconName: "add"
                        label: "Connect a phone line"
                        press: () => home.showPage("lines")
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    Muted {
                        text: "Answering"
                    }
                    KitSwitch {
                        id: answeringSwitch
                        objectName: "home-answering"
                        Accessible.name: "Answering"
                        checked: home.answering
                        enabled: UiExtras.allows("answering")
                        onToggled: {
                            home.setAnswering(answeringSwitch.checked)
                            answeringSwitch.checked = Qt.binding(() => home.answering)
                        }
                    }
                }
            }
        }
        Slot {
            objectName: "engine.setup"
            Layout.fillWidth: true
            key: !home.aiReady && UiExtras.allows("page.settings") ? "engine.setup" : ""
            model: root.model
        }
        Grid {
            objectName: "home-actions"
            Layout.fillWidth: true
            columns: 3
            ActionCard {
                objectName: "action-outbound"
                visible: UiExtras.allows("page.outbound")
                icon: "phone_forwarded"
                title: "Make a call"
                text: "Tell Duz who to call and why."
                tap: () => home.showPage("outbound")
            }
            ActionCard {
                objectName: "action-talk"
                visible: UiExtras.allows("page.talk")
                icon: "mic"
                title: "Talk to Duz"
                text: "Try her as a caller, or give her instructions."
                tap: () => home.showPage("talk")
            }
            ActionCard {
                objectName: "action-assistant"
                visible: UiExtras.allows("page.assistant")
                icon: "smart_toy"
                title: "Change what Duz says"
                text: "Greeting, instructions, voice."
                tap: () => home.openAssistant()
            }
        }
        Loader {
            objectName: "home-live"
            Layout.fillWidth: true
            active: UiExtras.allows("home.live")
            sourceComponent: LiveCallsPanel {
                model: root.model
                showWhenIdle: false
            }
        }
        Slot {
            Layout.fillWidth: true
            key: "home.tests"
            model: root.model
        }
        Item {
            visible: UiExtras.allows("home.calls") && !home.callsLoaded
            Layout.fillWidth: true
            Layout.preferredHeight: 60
        }
        Section {
            id: latestSection
            objectName: "home-calls"
            visible: UiExtras.allows("home.calls") && home.callsLoaded
            Layout.fillWidth: true
            title: "Latest calls"
            trailing: Component {
                Btn {
                    objectName: "see-all-calls"
                    small: true
                    label: "See all"
                    press: () => home.showPage("calls")
                }
            }
            EmptyState {
                objectName: "home-no-calls"
                visible: home.latestCalls.length === 0
                icon: "call"
                title: "No calls yet"
                text: "Calls Duz answers or makes appear here. Try a test call from this computer."
                action: Component {
                    Btn {
                        objectName: "home-talk"
                        kind: "amber"
                        iconName: "mic"
                        label: "Talk to Duz"
                        press: () => home.showPage("talk")
                    }
                }
            }
            Repeater {
                // Rows made before the section has its width would start stacked and stay misplaced.
                model: latestSection.width > 0 ? home.latestCalls : []
                delegate: CallTile {
                    id: latest
                    required property var modelData
                    required property int index
                    // Known before the section lays it out, so the row does not start stacked.
                    width: latestSection.width
                    tile: latest.modelData
                    open: () => home.openCall(latest, latest.index)
                }
            }
        }
    }
}
