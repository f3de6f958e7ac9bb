import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Brenvik.Home

// The first page of the owners' frame: the host's top cards, the today card, phone ordering set-up, the AI
// answering switch, the live calls and the assistant. Which parts show is the state's; the today card, the
// set-up and the live calls are the host's views, handed in.
Item {
    id: root
    property QtObject model: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The today card, given `lineReady` (and the engine model, see handModel).
    property Component homeToday: null
    // Phone ordering set-up and the live calls, each given the engine model.
    property Component phoneOrderingSetup: null
    property Component liveCalls: null
    readonly property BusinessHomePageState page: BusinessHomePageState {
        model: root.model
        wording: root.wording
    }
    readonly property var words: root.page.words
    objectName: "business-home-page"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Title: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 15 * Theme.pt
        font.bold: true
    }
    // A host view with the engine model handed on, as `engine` when it has one (its `model` may be its
    // own state), else as `model`.
    function handModel(item) {
        if ("engine" in item)
            item.engine = Qt.binding(() => root.model)
        else if ("model" in item)
            item.model = Qt.binding(() => root.model)
    }
    component HostPart: Loader {
        Layout.fillWidth: true
        onLoaded: root.handModel(item)
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 20

        Slot {
            objectName: "home-top-slot"
            Layout.fillWidth: true
            key: "home.top"
            model: root.model
        }
        HostPart {
            id: today
            objectName: "home-today-slot"
            sourceComponent: root.homeToday
            onLoaded: {
                if ("lineReady" in today.item)
                    today.item.lineReady = Qt.binding(() => root.page.connected)
            }
        }
        // The parts below wait for the phone lines.
        Item {
            objectName: "home-lines-wait"
            visible: !root.page.linesLoaded
            Layout.fillWidth: true
            Layout.preferredHeight: 60
        }
        HostPart {
            objectName: "home-phone-setup-slot"
            visible: root.page.phoneSetupShown
            sourceComponent: root.page.phoneSetupShown ? root.phoneOrderingSetup : null
        }
        Panel {
            objectName: "home-answering"
            visible: root.page.answeringShown
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 10
                Title {
                    objectName: "home-answering-title"
                    text: root.words.answeringTitle
                }
                SwitchRow {
                    objectName: "home-answering-switch"
                    Layout.fillWidth: true
                    label: root.words.answeringSwitch
                    value: root.page.answering
                    change: root.page.answeringChangeable ? (on => root.page.changeAnswering(on)) : null
                }
                Muted {
                    objectName: "home-lines-text"
                    Layout.fillWidth: true
                    text: root.page.linesText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Btn {
                    objectName: "home-call-flow"
                    visible: root.page.callFlowShown
                    label: root.words.callFlow
                    press: () => root.page.openCallFlow()
                }
            }
        }
        Flickable {
            id: live
            objectName: "home-live"
            visible: root.page.liveShown && root.liveCalls !== null
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(300, liveView.height)
            contentWidth: width
            contentHeight: liveView.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Loader {
                id: liveView
                width: live.width
                active: root.page.liveShown && root.liveCalls !== null
                sourceComponent: root.liveCalls
                onLoaded: root.handModel(liveView.item)
            }
        }
        Panel {
            objectName: "home-duz"
            visible: root.page.assistantShown
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 10
                Title {
                    objectName: "home-duz-title"
                    text: root.words.assistantTitle
                }
                Muted {
                    objectName: "home-duz-text"
                    Layout.fillWidth: true
                    text: root.words.assistantText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Btn {
                        objectName: "home-chat"
                        visible: root.page.chatShown
                        kind: "amber"
                        iconName: "chat_bubble_outline"
                        label: root.words.chat
                        press: () => root.page.openChat()
                    }
                    Btn {
                        objectName: "home-talk"
                        visible: root.page.talkShown
                        iconName: "mic"
                        label: root.words.talk
                        press: () => root.page.openTalk()
                    }
                }
            }
        }
    }
}
