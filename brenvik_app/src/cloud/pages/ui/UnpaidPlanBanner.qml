import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// A plan chosen but not paid for yet. Takes no space when there is none (or a payment problem goes first).
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    // The billing page's state, whose load it shows; null: the session's billing.
    property QtObject billingFrom: null
    readonly property UnpaidPlanBannerState model: UnpaidPlanBannerState {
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
        objectName: "unpaid-plan"
        width: root.width
        borderColor: Theme.amber
        ColumnLayout {
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "info"
                    size: 20
                    color: Theme.amber
                }
                Text {
                    objectName: "unpaid-plan-title"
                    Layout.fillWidth: true
                    text: banner.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
            }
            Muted {
                objectName: "unpaid-plan-text"
                Layout.fillWidth: true
                size: 13
                text: banner.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Btn {
                objectName: "unpaid-pay"
                visible: banner.actions
                kind: "amber"
                iconName: "open_in_new"
                label: banner.payLabel
                press: () => banner.pay(root)
            }
        }
    }
}
