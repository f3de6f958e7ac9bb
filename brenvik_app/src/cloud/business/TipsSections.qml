import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The lower sections of the staff tips page: the worker's own records for everyone; for managers, once
// there is anything, cash to confirm, money by day, captured payments with the pager and allocations by
// shift with each share.
ColumnLayout {
    id: root
    property StaffTipsPageState page: null
    property var words: ({})
    readonly property bool managed: root.page && root.page.canManage && !root.page.nothingYet
    spacing: 10

    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 14 * Theme.pt
        font.weight: Font.Bold
    }
    component Row2: RowLayout {
        property string title: ""
        property string line: ""
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: parent.parent.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
            }
            Muted {
                Layout.fillWidth: true
                visible: text !== ""
                text: parent.parent.line
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    Heading {
        text: root.words.yourRecords || ""
    }
    Muted {
        objectName: "tips-empty"
        visible: root.page && root.page.nothingYet
        Layout.fillWidth: true
        text: root.words.empty || ""
        horizontalAlignment: Text.AlignLeft
    }
    Repeater {
        model: root.page ? root.page.recordRows : []
        delegate: Row2 {
            required property var modelData
            title: modelData.title
            line: modelData.lines
        }
    }
    ColumnLayout {
        visible: root.managed
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.colors.lineColor
        }
        Repeater {
            model: root.page ? root.page.cashRows : []
            delegate: Row2 {
                required property var modelData
                required property int index
                title: modelData.title
                line: root.words.cashLine || ""
                Btn {
                    objectName: "tips-cash-received-" + modelData.id
                    small: true
                    label: root.words.recordCash || ""
                    enabled: !root.page.busy
                    press: () => root.page.recordCashReceived(index)
                }
            }
        }
        Heading {
            text: root.words.daily || ""
        }
        Repeater {
            model: root.page ? root.page.dailyRows : []
            delegate: Row2 {
                required property var modelData
                title: modelData.title
                Text {
                    text: modelData.amount
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                }
            }
        }
        Heading {
            text: root.words.captured || ""
        }
        RowLayout {
            objectName: "tips-pager"
            visible: root.page && root.page.pagerShown
            spacing: 8
            Btn {
                objectName: "tips-newer"
                small: true
                kind: "ghost"
                label: root.words.newer || ""
                enabled: !root.page.busy && root.page.offset !== 0
                press: () => root.page.newer()
            }
            Btn {
                objectName: "tips-older"
                small: true
                kind: "ghost"
                label: root.words.older || ""
                enabled: !root.page.busy && root.page.hasOlder
                press: () => root.page.older()
            }
        }
        Repeater {
            model: root.page ? root.page.sourceRows : []
            delegate: Row2 {
                required property var modelData
                required property int index
                title: modelData.title
                line: modelData.line
                Btn {
                    objectName: "tips-allocate-" + modelData.id
                    visible: modelData.allocateShown
                    small: true
                    label: root.words.allocate || ""
                    enabled: !root.page.busy && modelData.allocateAllowed
                    press: () => root.page.allocate(index)
                }
            }
        }
        Heading {
            text: root.words.byShift || ""
        }
        Repeater {
            model: root.page ? root.page.allocationRows : []
            delegate: TipsFold {
                id: fold
                required property var modelData
                required property int index
                objectName: "tips-allocation-" + modelData.id
                Layout.fillWidth: true
                title: modelData.title
                line: modelData.line
                Repeater {
                    model: fold.modelData.shares
                    delegate: Row2 {
                        required property var modelData
                        required property int index
                        title: modelData.title
                        Btn {
                            objectName: "tips-record-paid-" + fold.modelData.id + "-" + modelData.id
                            visible: !modelData.paid
                            small: true
                            label: root.words.recordPaid || ""
                            enabled: !root.page.busy && modelData.recordAllowed
                            press: () => root.page.recordPaid(fold.index, index)
                        }
                        Text {
                            visible: modelData.paid
                            text: root.words.paid || ""
                            color: Theme.colors.greenInk
                        }
                    }
                }
            }
        }
    }
}
