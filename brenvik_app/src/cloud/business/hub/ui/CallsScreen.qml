import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Brenvik.Cloud
import Brenvik.Home
import Brenvik.Phone
import Brenvik.Hub
import Brenvik.Business

// The business's call centre: the introduction with the phone set-up until a phone is ready, then the tabs
// the person may open. Everything it decides comes from CallsScreenState.
Item {
    id: root
    // The hub's page host (openHubPage, openSheet).
    property var pages: null
    property QtObject session: null
    // The business's engine model.
    property var model: null
    // 0 calls, 1 make a call, 2 lines, 3 messages.
    property int initialTab: 0
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property CallsScreenState state: CallsScreenState {
        id: st
        model: root.model
        initialTab: root.initialTab
        wording: root.wording
        session: root.session
    }
    readonly property var words: st.words
    // The shown tab, and for the calls tab the list key: "" while no tab shows.
    readonly property string bodyKey: st.ready && !st.noAccess
                                      ? (st.shownTab === 0 ? "0:" + st.listKey : String(st.shownTab)) : ""
    objectName: "calls-screen"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    function setup() {
        if (!root.pages)
            return
        root.pages.openHubPage(root.words.setupTitle, guide,
                               {"session": root.session, "model": root.model, "wording": root.wording,
                                "buy": false, "pages": root.pages},
                               0, () => st.setupClosed())
    }
    function openShortcut(name, label) {
        const shown = st.shortcutPage(name)
        if (!root.pages || !shown.properties)
            return
        const body = shown.component ? shown.component : Qt.createComponent(shown.source)
        root.pages.openHubPage(label, body, shown.properties, 0, null)
    }
    function openSettings() {
        if (root.pages)
            root.pages.openHubPage(root.words.callSettings, settingsPage,
                                   {"engine": root.model, "wording": root.wording}, 0, null)
    }

    Component {
        id: guide
        PhoneSetupGuide {}
    }
    Component {
        id: settingsPage
        CallSettingsPage {}
    }

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.inkMuted
        font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
        font.pointSize: 12.5 * Theme.pt
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        // A phone is ready, but the person may open none of the tabs.
        EmptyState {
            objectName: "calls-no-access"
            Layout.fillWidth: true
            visible: st.ready && st.noAccess
            icon: "call"
            title: root.words.noAccess
            text: root.words.askOwner
        }

        ColumnLayout {
            objectName: "calls-centre"
            Layout.fillWidth: true
            visible: st.ready && !st.noAccess
            spacing: 14
            CallCreditStatus {
                Layout.fillWidth: true
                session: root.session
                showCredit: true
                wording: root.wording
            }
            Btn {
                objectName: "calls-activate"
                visible: st.ready && st.activateShown
                label: root.words.activate
                iconName: "phone_forwarded"
                press: () => root.setup()
            }
            Line {
                objectName: "calls-for"
                text: root.words.callsFor
            }
            Segmented {
                objectName: "calls-tabs"
                value: st.shownTab
                items: st.tabs
                change: value => st.chooseTab(value)
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: st.shownTab === 0
                spacing: 10
                PhoneOrderingSetup {
                    Layout.fillWidth: true
                    visible: st.orderingSetupShown && st.shownTab === 0 && shown
                    engine: root.model
                    wording: root.wording
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Btn {
                        objectName: "calls-receptionist"
                        visible: st.receptionistShown
                        label: root.words.receptionist
                        iconName: "smart_toy"
                        press: () => root.openShortcut("assistant", root.words.receptionist)
                    }
                    Btn {
                        objectName: "calls-flow"
                        visible: st.flowShown
                        label: root.words.flow
                        iconName: "call_split"
                        press: () => root.openShortcut("agents", root.words.flow)
                    }
                    // Deleting calls by filter is for the workspace's owner and admins only.
                    Btn {
                        id: deleteCalls
                        objectName: "calls-delete"
                        visible: st.canDeleteCalls
                        kind: "ghost"
                        iconName: "delete"
                        Accessible.name: root.words.deleteCalls
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.deleteCalls
                        press: () => st.deleteCalls(deleteCalls)
                    }
                    Btn {
                        objectName: "calls-settings"
                        kind: "ghost"
                        iconName: "settings"
                        Accessible.name: root.words.callSettings
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.callSettings
                        press: () => root.openSettings()
                    }
                }
            }
            // The shown tab's page, made afresh when the tab changes and, for the calls, when the list key does;
            // other changes of the state leave it as it is.
            Repeater {
                model: root.bodyKey !== "" ? [root.bodyKey] : []
                delegate: Loader {
                    required property string modelData
                    objectName: "calls-body"
                    Layout.fillWidth: true
                    Layout.preferredHeight: item ? item.implicitHeight : 0
                    sourceComponent: [callsBody, outboundBody, numbersBody, messagesBody][parseInt(modelData)]
                }
            }
        }

        // No phone ready yet (or not known yet).
        ColumnLayout {
            objectName: "calls-intro"
            Layout.fillWidth: true
            visible: !st.ready
            spacing: 12
            ProgressBar {
                objectName: "calls-checking"
                Layout.fillWidth: true
                visible: !st.readyKnown && !st.checkFailed
                indeterminate: true
                implicitHeight: 3
            }
            RowLayout {
                Layout.fillWidth: true
                visible: st.checkFailed
                spacing: 8
                Text {
                    objectName: "calls-check-failed"
                    Layout.fillWidth: true
                    text: root.words.checkFailed
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
                    font.pointSize: 13 * Theme.pt
                }
                Btn {
                    objectName: "calls-try-again"
                    kind: "ghost"
                    label: root.words.tryAgain
                    press: () => st.check()
                }
            }
            Text {
                objectName: "calls-title"
                Layout.fillWidth: true
                text: root.words.title
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: root.wording === "en" ? Theme.bricolage : "Noto Sans Arabic"
                font.pointSize: 22 * Theme.pt
                font.weight: Font.DemiBold
            }
            Line {
                text: root.words.intro
            }
            Panel {
                objectName: "calls-setup-panel"
                Layout.fillWidth: true
                visible: st.activateShown
                RowLayout {
                    spacing: 14
                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "phone_forwarded"
                        size: 26
                        color: Theme.colors.amberInk
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: root.words.keepNumber
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.colors.ink
                            font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
                            font.pointSize: 15 * Theme.pt
                            font.weight: Font.Bold
                        }
                        Line {
                            text: root.words.keepText
                            font.pointSize: 13 * Theme.pt
                        }
                    }
                    Btn {
                        objectName: "calls-activate"
                        visible: !st.ready && st.activateShown
                        kind: "primary"
                        label: root.words.setUp
                        press: () => root.setup()
                    }
                }
            }
        }
    }

    Component {
        id: callsBody
        CallsList {
            engine: root.model
            session: root.session
            wording: root.wording
            extras: st.extras
        }
    }
    Component {
        id: outboundBody
        OutboundPage {
            model: root.model
        }
    }
    Component {
        id: numbersBody
        NumbersPage {
            session: root.session
            wording: root.wording
        }
    }
    Component {
        id: messagesBody
        CustomerMessagesPage {
            session: root.session
            wording: root.wording
        }
    }
}
