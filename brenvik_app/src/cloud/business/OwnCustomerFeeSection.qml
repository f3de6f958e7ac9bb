import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// How commission is charged on the business's own customers' collection orders: one chip per choice of the
// service; a change is confirmed first.
ColumnLayout {
    id: root
    property alias session: fee.session
    property alias tenant: fee.tenant
    property string wording: "en"
    readonly property OwnCustomerFeeSetting viewState: fee
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    spacing: 0

    OwnCustomerFeeSetting {
        id: fee
        wording: root.wording
        context: root
    }
    Section {
        Layout.fillWidth: true
        title: fee.words.title
        Muted {
            Layout.fillWidth: true
            text: fee.words.intro
            size: 13
            horizontalAlignment: Text.AlignLeft
        }
        Rectangle {
            objectName: "own-fee-loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            visible: fee.loading
            radius: 12
            color: Theme.colors.lineColor
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            visible: fee.loaded
            Repeater {
                model: fee.chips
                delegate: Btn {
                    required property var modelData
                    objectName: modelData.key
                    label: modelData.label
                    kind: modelData.selected ? "primary" : "normal"
                    small: true
                    enabled: !fee.busy
                    press: () => fee.choose(modelData.mode)
                }
            }
        }
        Muted {
            Layout.fillWidth: true
            visible: fee.loaded && fee.note !== ""
            text: fee.note
            size: 12.5
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "own-fee-error"
            Layout.fillWidth: true
            visible: fee.error !== ""
            text: fee.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            horizontalAlignment: Text.AlignLeft
        }
        Btn {
            objectName: "own-fee-retry"
            visible: !fee.loaded && fee.error !== ""
            kind: "ghost"
            small: true
            label: fee.words.retry
            press: () => fee.retry()
        }
    }
}
