import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Rewards

// A business's reward customers: where they come from, a filter and a search above the list, which comes in
// pages of 50 with "Previous" and "Next" under it. A row opens the customer's detail on `pages`. Every text
// and rule is the state's; the list makes only the rows on screen.
Item {
    id: root
    objectName: "reward-customers-page"
    property QtObject session: null
    property string tenant: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The hub's page host (openHubPage), or null.
    property var pages: null
    // The website-members page offered from the bar, or null: {"component", "properties"} and perhaps
    // "title" (else the bar button's words) and "width" (else 900).
    property var membersPage: null
    // Tests and openers may give a state of their own.
    property RewardCustomersPageState state: RewardCustomersPageState {
        session: root.session
        tenant: root.tenant
        wording: root.wording
    }
    readonly property var words: root.state.words
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true
    Component.onCompleted: root.state.open()
    Component.onDestruction: root.state.close()

    function openCustomer(customerId) {
        if (root.pages)
            root.pages.openHubPage(root.words.customer, detailPage, {
                session: root.session, tenant: root.tenant, customerId: customerId,
                wording: root.wording, pages: root.pages
            }, 960)
    }

    Component {
        id: detailPage
        RewardCustomerDetailPage {}
    }

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    ListView {
        id: list
        objectName: "reward-customers-list"
        anchors.fill: parent
        anchors.margins: 16
        width: Math.min(parent.width - 32, 960)
        clip: true
        model: root.state.rows
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        ScrollBar.vertical: ScrollBar {}
        header: ColumnLayout {
            width: list.width
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "reward-customers-title"
                    Layout.fillWidth: true
                    text: root.words.title || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                }
                Btn {
                    id: membersButton
                    objectName: "reward-customers-members"
                    visible: root.membersPage !== null && root.pages !== null
                    kind: "ghost"
                    iconName: "groups"
                    Accessible.name: root.words.membersTooltip || ""
                    ToolTip.visible: membersButton.hovered
                    ToolTip.text: root.words.membersTooltip || ""
                    press: () => root.pages.openHubPage(root.membersPage.title || root.words.membersTooltip,
                                                        root.membersPage.component,
                                                        root.membersPage.properties || {},
                                                        root.membersPage.width || 900)
                }
            }
            Line {
                objectName: "reward-customers-note"
                text: root.words.note || ""
                color: Theme.colors.inkMuted
            }
            Line {
                text: root.words.sourceLabel || ""
                color: Theme.colors.inkMuted
            }
            ComboBox {
                objectName: "customer-source"
                Layout.fillWidth: true
                model: root.state.sources
                textRole: "label"
                valueRole: "value"
                currentIndex: root.state.sources.findIndex(choice => choice.value === root.state.source)
                onActivated: index => root.state.chooseSource(root.state.sources[index].value)
            }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    objectName: "reward-customers-search"
                    Layout.fillWidth: true
                    placeholderText: root.words.searchLabel || ""
                    text: root.state.searchText
                    onTextEdited: root.state.searchText = text
                    onAccepted: root.state.submitSearch()
                }
                Button {
                    objectName: "reward-customers-search-button"
                    text: root.words.search || ""
                    onClicked: root.state.submitSearch()
                }
            }
            ComboBox {
                objectName: "reward-customers-filter"
                Layout.fillWidth: true
                model: root.state.filters
                textRole: "label"
                valueRole: "value"
                currentIndex: root.state.filters.findIndex(choice => choice.value === root.state.filter)
                onActivated: index => root.state.chooseFilter(root.state.filters[index].value)
            }
            Line {
                objectName: "reward-customers-error"
                visible: root.state.error !== ""
                text: root.state.error
                color: Theme.colors.redInk
            }
            BusyIndicator {
                objectName: "reward-customers-loading"
                visible: root.state.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Line {
                objectName: "reward-customers-empty"
                visible: root.state.empty
                text: root.words.empty || ""
                color: Theme.colors.inkMuted
            }
        }
        delegate: ItemDelegate {
            required property string customerId
            required property string title
            required property string rowText
            objectName: "reward-customer-" + customerId
            width: ListView.view.width
            onClicked: root.openCustomer(customerId)
            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        color: Theme.colors.ink
                        font: Theme.titleFont(15)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: rowText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: Theme.colors.inkMuted
                        font.family: Theme.plex
                        font.pointSize: 12 * Theme.pt
                    }
                }
                Text {
                    text: root.LayoutMirroring.enabled ? "\u276E" : "\u276F"
                    color: Theme.colors.inkMuted
                    font.pointSize: 18 * Theme.pt
                }
            }
        }
        footer: ColumnLayout {
            width: list.width
            spacing: 8
            RowLayout {
                objectName: "reward-customers-pager"
                Layout.fillWidth: true
                visible: root.state.pagerShown
                Button {
                    objectName: "reward-customers-previous"
                    text: root.words.previous || ""
                    enabled: root.state.previousEnabled
                    onClicked: root.state.previous()
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "reward-customers-next"
                    text: root.words.next || ""
                    enabled: root.state.nextEnabled
                    onClicked: root.state.next()
                }
            }
            Button {
                objectName: "reward-customers-retry"
                visible: root.state.error !== ""
                flat: true
                text: root.words.tryAgain || ""
                onClicked: root.state.retry()
            }
        }
    }
}
