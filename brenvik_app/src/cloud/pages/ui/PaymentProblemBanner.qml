import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// A billing payment that failed: red while the plan still runs, amber once the business is on the free
// plan. Takes no space when there is nothing to say.
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    // The billing page's state, whose load it shows; null: the session's billing.
    property QtObject billingFrom: null
    readonly property PaymentProblemBannerState model: PaymentProblemBannerState {
        id: banner
        session: root.session
        wording: root.wording
        billingFrom: root.billingFrom
    }
    visible: banner.shown
    implicitHeight: banner.shown ? panel.implicitHeight + 16 : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Panel {
        id: panel
        objectName: "payment-problem"
        width: root.width
        borderColor: banner.tone === "red" ? Theme.red : Theme.amber
        ColumnLayout {
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    objectName: "payment-problem-icon"
                    Layout.alignment: Qt.AlignTop
                    name: banner.tone === "red" ? "error" : "info"
                    size: 20
                    color: banner.tone === "red" ? Theme.red : Theme.amber
                }
                Text {
                    objectName: "payment-problem-title"
                    Layout.fillWidth: true
                    text: banner.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
            }
            Repeater {
                model: banner.lines
                Muted {
                    required property var modelData
                    required property int index
                    objectName: "payment-problem-line-" + index
                    Layout.fillWidth: true
                    size: 13
                    text: modelData
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Flow {
                visible: banner.actions
                Layout.fillWidth: true
                spacing: 8
                Btn {
                    objectName: "late-pay"
                    kind: "amber"
                    iconName: "open_in_new"
                    label: banner.payLabel
                    press: () => banner.pay(root)
                }
                Btn {
                    objectName: "late-portal"
                    iconName: "receipt_long"
                    label: banner.portalLabel
                    press: () => banner.openPortal(root)
                }
            }
        }
    }
}
