import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The business's service charge and staff tips: the notice while the service has not switched them on,
// the charge settings and policy (managers) or the published policy, the legal duties, the worker's own
// records and, for managers, cash to confirm, money by day, captured payments with the pager and the
// allocations by shift. Questions open over the page; while one action runs every action is disabled.
Item {
    id: root
    objectName: "staff-tips-page"
    property QtObject session: null
    property string tenant: ""
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property StaffTipsPageState state: page
    readonly property var words: page.words
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    StaffTipsPageState {
        id: page
        wording: root.wording
        context: root
        session: root.session
        tenant: root.tenant
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.pageBg
    }
    Text {
        id: title
        objectName: "staff-tips-title"
        x: 20
        y: 16
        width: root.width - 40
        text: root.words.title || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Theme.colors.ink
        font: Theme.titleFont(20)
    }
    Flickable {
        id: scroller
        anchors.top: title.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(960, scroller.width - 40)
            x: (scroller.width - width) / 2
            spacing: 12

            ProgressBar {
                objectName: "staff-tips-loading"
                visible: !page.loaded && page.error === ""
                indeterminate: true
                Layout.fillWidth: true
            }
            Text {
                objectName: "staff-tips-error"
                visible: page.error !== ""
                Layout.fillWidth: true
                text: page.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Btn {
                objectName: "staff-tips-retry"
                visible: page.error !== "" && !page.loaded
                kind: "ghost"
                small: true
                label: root.words.tryAgain || ""
                press: () => page.load()
            }
            Rectangle {
                objectName: "tips-not-available"
                visible: page.loaded && !page.available
                Layout.fillWidth: true
                implicitHeight: notice.implicitHeight + 20
                radius: 8
                color: Theme.colors.amberSoft
                Text {
                    id: notice
                    x: 12
                    y: 10
                    width: parent.width - 24
                    text: root.words.notAvailable || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.amberInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
            }
            Panel {
                objectName: "tips-settings"
                visible: page.loaded && page.canManage
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 10
                    TipsSwitch {
                        Layout.fillWidth: true
                        key: "tips-enabled"
                        lineKey: "tips-enabled-status"
                        label: root.words.enabled || ""
                        line: page.enabledStatus
                        value: page.enabled
                        allowed: !page.busy
                        change: (on) => { page.enabled = on }
                    }
                    ColumnLayout {
                        visible: page.enabled
                        Layout.fillWidth: true
                        spacing: 10
                        Segmented {
                            objectName: "tips-mode"
                            enabled: !page.busy
                            value: page.mode
                            items: [{value: "percent", label: root.words.modePercent || ""},
                                    {value: "fixed", label: root.words.modeFixed || ""}]
                            change: (mode) => { page.mode = mode }
                        }
                        Field {
                            Layout.fillWidth: true
                            label: page.valueLabel
                            TextInputField {
                                objectName: "tips-value"
                                text: page.valueText
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                onTextEdited: page.valueText = text
                            }
                        }
                        Field {
                            Layout.fillWidth: true
                            label: root.words.minimumGuests || ""
                            TextInputField {
                                objectName: "tips-minimum-guests"
                                text: page.minimumGuestsText
                                inputMethodHints: Qt.ImhDigitsOnly
                                onTextEdited: page.minimumGuestsText = text
                            }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: [{key: "table", label: root.words.contextTable || ""},
                                        {key: "booking", label: root.words.contextBooking || ""},
                                        {key: "collection", label: root.words.contextCollection || ""},
                                        {key: "delivery", label: root.words.contextDelivery || ""}]
                                delegate: Btn {
                                    required property var modelData
                                    readonly property bool selected: page.contexts.indexOf(modelData.key) >= 0
                                    objectName: "charge-context-" + modelData.key
                                    small: true
                                    kind: selected ? "primary" : "ghost"
                                    label: modelData.label
                                    enabled: !page.busy && (page.optional
                                                           || (modelData.key !== "collection" && modelData.key !== "delivery"))
                                    press: () => page.setContext(modelData.key, !selected)
                                }
                            }
                        }
                        TipsSwitch {
                            Layout.fillWidth: true
                            key: "charge-optional"
                            label: root.words.optional || ""
                            line: page.optional ? (root.words.optionalOn || "") : (root.words.optionalOff || "")
                            value: page.optional
                            allowed: !page.busy
                            change: (on) => { page.optional = on }
                        }
                        TipsSwitch {
                            Layout.fillWidth: true
                            key: "tips-staff-tips"
                            label: root.words.staffTips || ""
                            value: page.staffTips
                            allowed: !page.busy
                            change: (on) => { page.staffTips = on }
                        }
                    }
                    Field {
                        Layout.fillWidth: true
                        label: root.words.policy || ""
                        TextArea {
                            objectName: "tips-policy"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 96
                            wrapMode: TextEdit.Wrap
                            placeholderText: root.words.policyHint || ""
                            text: page.policyText
                            color: Theme.colors.ink
                            onTextChanged: if (text !== page.policyText) page.policyText = text
                        }
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: root.words.policyHelp || ""
                        maximumLineCount: 3
                        horizontalAlignment: Text.AlignLeft
                    }
                    Btn {
                        objectName: "tips-save"
                        kind: "primary"
                        label: root.words.save || ""
                        enabled: !page.busy
                        press: () => page.save()
                    }
                }
            }
            ColumnLayout {
                visible: page.loaded && !page.canManage
                Layout.fillWidth: true
                Text {
                    text: root.words.policy || ""
                    font.family: Theme.plex
                    font.weight: Font.Bold
                    color: Theme.colors.ink
                }
                TextEdit {
                    objectName: "tips-published-policy"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    text: page.publishedPolicy
                    color: Theme.colors.ink
                    font.family: Theme.plex
                }
            }
            TipsFold {
                objectName: "tips-legal-duties"
                visible: page.loaded
                Layout.fillWidth: true
                title: root.words.legalDuties || ""
                Text {
                    Layout.fillWidth: true
                    text: page.agreement
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                }
            }
            TipsSections {
                visible: page.loaded
                Layout.fillWidth: true
                page: page
                words: root.words
            }
        }
    }

    // The open question, over the whole page; a press outside it or Escape answers no.
    Rectangle {
        id: veil
        objectName: "tips-dialog"
        anchors.fill: parent
        visible: page.dialog !== ""
        color: "#80000000"
        focus: visible
        Keys.onEscapePressed: page.answerDialog(false)
        MouseArea {
            anchors.fill: parent
            onClicked: page.answerDialog(false)
        }
        Rectangle {
            width: Math.min(480, root.width - 32)
            height: Math.min(card.implicitHeight + 40, root.height - 32)
            anchors.centerIn: parent
            radius: 12
            color: Theme.colors.surface
            MouseArea {
                anchors.fill: parent
            }
            Flickable {
                anchors.fill: parent
                anchors.margins: 20
                clip: true
                contentHeight: card.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ColumnLayout {
                    id: card
                    width: parent.width
                    spacing: 12
                    TipsAllocationDialog {
                        visible: page.dialog === "allocate"
                        Layout.fillWidth: true
                        allocation: page.allocation
                    }
                    Text {
                        objectName: "tips-dialog-title"
                        visible: page.dialog !== "allocate"
                        Layout.fillWidth: true
                        text: page.dialogTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font: Theme.titleFont(18)
                    }
                    Text {
                        visible: page.dialog !== "allocate"
                        Layout.fillWidth: true
                        text: page.dialogBody
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                    }
                    Field {
                        visible: page.dialog === "paid"
                        Layout.fillWidth: true
                        label: root.words.reference || ""
                        TextInputField {
                            objectName: "tips-reference"
                            text: page.reference
                            onTextEdited: page.reference = text
                        }
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignRight
                        spacing: 8
                        Btn {
                            objectName: "tips-dialog-cancel"
                            kind: "ghost"
                            label: root.words.cancel || ""
                            press: () => page.answerDialog(false)
                        }
                        Btn {
                            objectName: "tips-dialog-yes"
                            kind: "primary"
                            enabled: page.dialog !== "allocate" || (page.allocation && page.allocation.canRecord)
                            label: page.dialog === "allocate" ? (root.words.recordAllocation || "")
                                   : page.dialog === "paid" ? (root.words.recordPaidToday || "")
                                   : (root.words.receivedInFull || "")
                            press: () => page.answerDialog(true)
                        }
                    }
                }
            }
        }
    }
}
