import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.OrderContact

// The messages about one order: the bar with the call and refresh buttons, the error line, the guest's
// confirmation cards or verified lines, the messages, the closed line and the composer. Everything shown and
// every action is the state's. Opened from a hub page host: pages.openHubPage(title, component, {session,
// tenant, app, order, wording}, 800, null, true).
Item {
    id: root
    objectName: "order-contact-page"
    // The CloudSession of the signed-in person and the order whose thread is shown.
    property QtObject session: null
    property string tenant: ""
    // Whole numbers; real, so that ids past 32 bits keep their value.
    property real app: 1
    property real order: 0
    property bool guestView: false
    // The page's own client also offers the in-app call to the customer.
    property bool callsCustomer: false
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The hub's page host and the frame holding this page: no poll while another page covers it.
    property var pages: null
    property var hubPage: null
    property bool topRoute: !root.hubPage || !root.pages || root.pages.currentPage === root.hubPage
    // A state made elsewhere (tests); otherwise the page's own over the session.
    property OrderContactPageState given: null
    readonly property OrderContactPageState state: root.given ? root.given : own
    readonly property var words: root.state.words
    readonly property bool busy: root.state.busy
    LayoutMirroring.enabled: root.state.rightToLeft
    LayoutMirroring.childrenInherit: true

    OrderContactPageState {
        id: own
        session: root.given ? null : root.session
        tenant: root.given ? "" : root.tenant
        app: root.app
        order: root.order
        guestView: root.guestView
        callsCustomer: root.callsCustomer
    }
    Binding {
        target: root.state
        property: "wording"
        value: root.wording
    }
    Binding {
        target: root.state
        property: "topRoute"
        value: root.topRoute
    }
    Component.onCompleted: root.state.start()
    Component.onDestruction: root.state.dispose()

    Connections {
        target: root.state
        function onStatusShown(text) { snacks.show(text) }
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

    SnackHost {
        id: snacks
        objectName: "contact-snacks"
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // The bar.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                color: Theme.colors.surface
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.lineColor
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    spacing: 4
                    Text {
                        objectName: "contact-title"
                        Layout.fillWidth: true
                        text: root.words.pageTitle || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font: Theme.titleFont(18)
                    }
                    Btn {
                        objectName: "contact-call"
                        visible: root.state.callShown
                        kind: "ghost"
                        iconName: "call"
                        Accessible.name: root.words.call || ""
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.call || ""
                        press: root.state.callEnabled ? () => root.state.call() : null
                    }
                    Btn {
                        objectName: "contact-refresh"
                        kind: "ghost"
                        iconName: "refresh"
                        Accessible.name: root.words.refresh || ""
                        ToolTip.visible: hovered
                        ToolTip.text: root.words.refresh || ""
                        press: () => root.state.refresh()
                    }
                }
            }
            ProgressBar {
                objectName: "contact-progress"
                Layout.fillWidth: true
                Layout.preferredHeight: 3
                visible: root.state.progressShown
                indeterminate: true
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ColumnLayout {
                    width: Math.min(800, parent.width)
                    height: parent.height
                    x: (parent.width - width) / 2
                    spacing: 8

                    Line {
                        objectName: "contact-error"
                        visible: text !== ""
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 8
                        text: root.state.error
                        color: Theme.colors.redInk
                    }
                    ListView {
                        id: list
                        objectName: "contact-list"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        spacing: 8
                        boundsBehavior: Flickable.StopAtBounds
                        model: root.state.messages
                        ScrollBar.vertical: ScrollBar {}
                        header: ColumnLayout {
                            width: list.width
                            spacing: 8
                            Item {
                                Layout.preferredHeight: 4
                            }
                            Line {
                                objectName: "contact-email-verified"
                                visible: root.state.emailVerifiedShown
                                Layout.leftMargin: 16
                                Layout.rightMargin: 16
                                text: root.words.emailVerified || ""
                            }
                            // Made anew for every client of the thread.
                            Repeater {
                                model: root.state.emailCardShown ? [root.state.apiGeneration] : []
                                delegate: GuestOrderVerificationView {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.rightMargin: 16
                                    page: root.state
                                    card: GuestOrderEmailCard {
                                        id: emailCard
                                        wording: root.wording
                                        Component.onCompleted: root.state.bindEmailCard(emailCard)
                                    }
                                }
                            }
                            Line {
                                objectName: "contact-phone-verified"
                                visible: root.state.phoneVerifiedShown
                                Layout.leftMargin: 16
                                Layout.rightMargin: 16
                                text: root.words.phoneVerified || ""
                            }
                            Repeater {
                                model: root.state.phoneCardShown ? [root.state.apiGeneration] : []
                                delegate: GuestOrderVerificationView {
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.rightMargin: 16
                                    page: root.state
                                    card: GuestOrderPhoneCard {
                                        id: phoneCard
                                        wording: root.wording
                                        Component.onCompleted: root.state.bindPhoneCard(phoneCard)
                                    }
                                }
                            }
                            Muted {
                                objectName: "contact-empty"
                                visible: root.state.emptyShown
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.rightMargin: 16
                                horizontalAlignment: Text.AlignHCenter
                                text: root.words.empty || ""
                                size: 14
                            }
                        }
                        delegate: OrderContactMessageCard {
                            x: 16
                            width: list.width - 32
                            page: root.state
                            words: root.words
                        }
                    }
                    Line {
                        objectName: "contact-closed"
                        visible: root.state.closedShown
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        text: root.words.closed || ""
                        color: Theme.colors.inkMuted
                    }

                    // The composer.
                    ColumnLayout {
                        objectName: "contact-composer"
                        visible: root.state.composerShown
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.bottomMargin: 10
                        spacing: 6
                        Flow {
                            visible: root.state.chipsShown
                            Layout.fillWidth: true
                            spacing: 6
                            Btn {
                                objectName: "contact-chip-allergies"
                                small: true
                                label: root.words.chipAllergies || ""
                                press: root.busy ? null : () => root.state.sendTemplate("allergies")
                            }
                            Btn {
                                objectName: "contact-chip-late"
                                small: true
                                label: root.words.chipLate || ""
                                press: root.busy ? null : () => root.state.sendTemplate("late")
                            }
                            Btn {
                                objectName: "contact-chip-swap"
                                small: true
                                label: root.words.chipSwap || ""
                                press: root.busy ? null : () => root.state.draftSwap()
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Muted {
                                    text: root.words.message || ""
                                }
                                ScrollView {
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: Math.max(lines.height, Math.min(input.contentHeight, 3 * lines.height))
                                                            + input.topPadding + input.bottomPadding
                                    FontMetrics {
                                        id: lines
                                        font: input.font
                                    }
                                    TextArea {
                                        id: input
                                        // What the limit last let through: an edit past it falls back to this.
                                        property string admitted: ""
                                        objectName: "contact-field"
                                        readOnly: root.busy
                                        color: Theme.colors.ink
                                        wrapMode: TextEdit.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                        font.family: Theme.plex
                                        font.pointSize: 13.5 * Theme.pt
                                        leftPadding: 12
                                        rightPadding: 12
                                        topPadding: 8
                                        bottomPadding: 8
                                        Component.onCompleted: input.text = root.state.field.text
                                        onTextChanged: {
                                            if (input.text !== input.admitted) {
                                                const kept = DialogRules.admit(input.admitted, input.text, root.state.maxLength)
                                                input.admitted = kept
                                                if (kept !== input.text) {
                                                    input.text = kept
                                                    input.cursorPosition = kept.length
                                                }
                                            }
                                            if (root.state.field.text !== input.text)
                                                root.state.field.text = input.text
                                        }
                                        Connections {
                                            target: root.state.field
                                            function onTextChanged() {
                                                if (input.text !== root.state.field.text)
                                                    input.text = root.state.field.text
                                            }
                                        }
                                        background: Rectangle {
                                            color: Theme.theme.inputFill
                                            radius: Theme.theme.inputRadius
                                            border.width: input.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
                                            border.color: input.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
                                        }
                                    }
                                }
                                Muted {
                                    objectName: "contact-counter"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignRight
                                    text: root.state.counter
                                    size: 11
                                }
                            }
                            Btn {
                                objectName: "contact-send"
                                Layout.alignment: Qt.AlignVCenter
                                kind: "primary"
                                iconName: "arrow_up"
                                Accessible.name: root.words.send || ""
                                ToolTip.visible: hovered
                                ToolTip.text: root.words.send || ""
                                press: root.state.sendEnabled ? () => root.state.send() : null
                            }
                        }
                    }
                }
            }
        }
    }
}
