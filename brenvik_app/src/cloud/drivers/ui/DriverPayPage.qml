import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Drivers

// One day of the drivers' pay: the title with its refresh, the day, the rules in force and a card per
// driver. Everything it shows is the state's; the rules form opens through the host's `pages`.
Item {
    id: root
    objectName: "driver-pay-page"
    property QtObject session: null
    property string tenant: ""
    // The hub's page host (openHubPage, openSheet, openHubDialog).
    property var pages: null
    property string wording: "en"
    // The hub page holding this one (given by the page host); null: none.
    property var hubPage: null
    // The page is the top route of its host (true without one): no poll while another page covers it.
    property bool topRoute: !root.hubPage || !root.pages || root.pages.currentPage === root.hubPage
    readonly property DriverPayPageState state: pay
    readonly property var words: pay.words
    // The last message ("Driver pay rules saved."), shown under the button.
    property string savedText: ""
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    DriverPayPageState {
        id: pay
        session: root.session
        tenant: root.tenant
        wording: root.wording
        topRoute: root.topRoute
    }
    Component.onCompleted: pay.start()
    Component.onDestruction: pay.dispose()

    Connections {
        target: pay
        function onEditRequested(rules) {
            if (!root.pages)
                return
            // The form's result is stored once, when its page goes (or at once on a host without pages).
            const edit = { result: null, stored: false }
            const store = () => {
                if (edit.result !== null && !edit.stored) {
                    edit.stored = true
                    pay.saveRules(edit.result)
                }
            }
            root.pages.openHubPage(root.words.formTitle, rulesForm, {
                rules: rules,
                wording: root.wording,
                finish: value => { edit.result = value },
                storeNow: store
            }, 0, store)
        }
        function onMessage(text) { root.savedText = text }
    }

    Component {
        id: rulesForm
        DriverPayRulesPage {
            id: form
            property var finish: null
            property var storeNow: null
            property var hubPage: null
            onDone: rules => {
                if (typeof form.finish === "function")
                    form.finish(rules)
                if (form.hubPage && typeof form.hubPage.close === "function")
                    form.hubPage.close()
                else if (typeof form.storeNow === "function")
                    form.storeNow()
            }
        }
    }

    PayDatePicker {
        id: picker
        objectName: "pay-day-picker"
        wording: root.wording
        words: root.words
        first: pay.firstDay
        last: pay.lastDay
        onPicked: date => pay.pick(date)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: Math.min(720, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "pay-title"
                    Layout.fillWidth: true
                    text: root.words.pageTitle
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                }
                Btn {
                    objectName: "pay-refresh"
                    iconName: "refresh"
                    label: root.words.refresh
                    ToolTip.visible: hovered
                    ToolTip.text: root.words.refresh
                    press: () => pay.refresh()
                }
            }
            Btn {
                objectName: "pay-day"
                iconName: "event"
                label: pay.dayText
                press: () => picker.openAt(pay.day)
            }
            Text {
                objectName: "pay-error"
                visible: pay.error !== ""
                Layout.fillWidth: true
                text: pay.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
            }
            Skeleton {
                objectName: "pay-loading"
                visible: pay.loading
                Layout.fillWidth: true
                Layout.preferredHeight: 240
                layout: Skeleton.List
                label: root.words.loading
            }
            Text {
                objectName: "pay-heading"
                Layout.fillWidth: true
                text: pay.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 16 * Theme.pt
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "pay-summary"
                Layout.fillWidth: true
                text: pay.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Repeater {
                model: pay.ruleLines
                Text {
                    required property string modelData
                    required property int index
                    objectName: "pay-rule-" + index
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
            }
            Muted {
                objectName: "pay-note"
                Layout.fillWidth: true
                size: 12.5
                text: root.words.note
                wrapMode: Text.Wrap
            }
            Btn {
                objectName: "pay-edit"
                kind: "primary"
                iconName: "edit"
                enabled: !pay.saving
                label: root.words.setRules
                press: () => pay.edit()
            }
            Text {
                objectName: "pay-saved"
                visible: root.savedText !== ""
                Layout.fillWidth: true
                text: root.savedText
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Repeater {
                model: pay.cards
                PayDriverCard {
                    required property var row
                    Layout.fillWidth: true
                    card: row
                }
            }
        }
    }
}
