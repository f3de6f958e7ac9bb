import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud
import Brenvik.Modes
import Brenvik.Settings
import Brenvik.Money
import Brenvik.Phone
import Brenvik.Menu
import Brenvik.Account
import Brenvik.Push
import Brenvik.Deliveries

// The cloud Settings page: the bar of the tabs the person may open, then the shown tab's content. A tab
// that is not allowed is never shown: the Account tab stands in for it.
Item {
    id: root
    property QtObject session: null
    // The engine model, handed by the shell to the general settings.
    property var model: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property CloudSettingsState settingsState: settings
    // The screen's width decides the bar's form; the page's own width where it has no window yet.
    readonly property real screenWidth: root.Window.window ? root.Window.window.width : root.width
    objectName: "cloud-settings"
    implicitHeight: column.implicitHeight

    CloudSettingsState {
        id: settings
        session: root.session
        wording: root.wording
    }

    ColumnLayout {
        id: column
        x: Math.max(0, (root.width - width) / 2)
        width: Math.min(root.width, 960)
        spacing: 0

        ColumnLayout {
            objectName: "settings-pick-field"
            visible: settings.dropDown(root.screenWidth)
            Layout.fillWidth: true
            Layout.bottomMargin: 18
            spacing: 6
            Muted {
                Layout.fillWidth: true
                text: settings.pickLabel
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
            Dropdown {
                objectName: "settings-pick"
                Layout.fillWidth: true
                items: settings.tabs.map(tab => ({ "value": tab.name, "label": tab.label }))
                value: settings.shownTab
                change: name => { if (name) settings.select(name, root) }
            }
        }

        Item {
            objectName: "settings-tabs"
            visible: !settings.dropDown(root.screenWidth)
            Layout.fillWidth: true
            Layout.bottomMargin: 22
            implicitHeight: tabRow.implicitHeight
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.lineColor
            }
            Flow {
                id: tabRow
                width: parent.width
                Repeater {
                    model: settings.tabs
                    delegate: Item {
                        id: tab
                        required property var modelData
                        readonly property bool current: tab.modelData.name === settings.shownTab
                        objectName: "tab-" + tab.modelData.name
                        implicitWidth: label.implicitWidth + 28
                        implicitHeight: label.implicitHeight + 20
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: tab.modelData.label
                            textFormat: Text.PlainText
                            color: tab.current ? Theme.colors.ink : Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: tab.current ? Font.DemiBold : Font.Normal
                        }
                        Rectangle {
                            objectName: "tab-underline"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 2
                            color: tab.current ? Theme.colors.amberInk : "transparent"
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: settings.select(tab.modelData.name, root)
                        }
                    }
                }
            }
        }

        // Rebuilt whenever the shown tab changes.
        Repeater {
            model: [settings.shownTab]
            delegate: Loader {
                required property string modelData
                objectName: "settings-tab-content"
                Layout.fillWidth: true
                sourceComponent: modelData === "account" ? accountTab
                               : modelData === "general" ? generalTab
                               : modelData === "team" ? teamTab
                               : modelData === "ai" ? aiTab
                               : modelData === "backups" ? backupsTab
                               : modelData === "billing" ? billingTab
                               : modelData === "payments" ? paymentsTab
                               : modelData === "transactions" ? transactionsTab
                               : modelData === "sales" ? salesTab
                               : modelData === "numbers" ? numbersTab
                               : unbuiltTab
            }
        }
    }

    Component {
        id: accountTab
        AccountPage {
            session: root.session
            wording: root.wording
            extraViews: [aiOnDevice]
        }
    }
    Component {
        id: aiOnDevice
        AiOnDeviceLink {
            id: link
            wording: root.wording
            openLocalAi: () => settings.openLocalAi(link)
        }
    }
    Component {
        id: generalTab
        ColumnLayout {
            spacing: 0
            // Asks to let calls and orders ring here while notification permission is missing.
            RingThisPhoneCard {
                Layout.fillWidth: true
                session: root.session
                wording: root.wording
            }
            SettingsWithMode {
                Layout.fillWidth: true
                model: root.model
                wording: root.wording
                betweenView: Component {
                    CallVoiceSettings {
                        session: root.session
                        wording: root.wording
                    }
                }
            }
        }
    }
    Component {
        id: billingTab
        BillingPage {
            session: root.session
            wording: root.wording
        }
    }
    Component {
        id: paymentsTab
        PaymentsPage {
            session: root.session
            wording: root.wording
            autoAcceptPanel: Component {
                AutoAcceptPanel {
                    session: root.session
                    wording: root.wording
                }
            }
        }
    }
    Component {
        id: numbersTab
        NumbersPage {
            session: root.session
            wording: root.wording
        }
    }
    Component {
        id: transactionsTab
        TransactionsPage {
            session: root.session
            wording: root.wording
        }
    }
    Component {
        id: salesTab
        ColumnLayout {
            spacing: 16
            PageHead {
                objectName: "sales-head"
                Layout.fillWidth: true
                title: settings.words["tab.sales"]
                subtitle: settings.words.salesSubtitle
            }
            SalesSummaryPage {
                Layout.fillWidth: true
                session: root.session
                wording: root.wording
            }
        }
    }
    Component {
        id: aiTab
        AiProviderPage {
            session: root.session
            wording: root.wording
        }
    }
    Component {
        id: backupsTab
        BackupsPage {
            session: root.session
            wording: root.wording
        }
    }
    Component {
        id: teamTab
        TeamPage {
            session: root.session
            wording: root.wording
        }
    }
    // The tabs whose pages are not part of this build: the tab's name and that it is not available.
    Component {
        id: unbuiltTab
        StagePlaceholder {
            implicitHeight: 240
            stageWords: settings.words["tab." + settings.shownTab]
            notAvailableText: settings.notAvailableText
        }
    }
}
