import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Rewards

// The referral food credit: the title, then the available and the pending credit on a line that wraps.
ColumnLayout {
    id: root
    objectName: "reward-credit-balance"
    property string title: ""
    property string wording: "en"
    // The vouchers as the service sends them.
    property var vouchers: []
    readonly property RewardCreditBalanceState state: RewardCreditBalanceState {
        id: balance
        title: root.title
        wording: root.wording
        vouchers: root.vouchers
    }
    spacing: 6
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Text {
        Layout.fillWidth: true
        text: balance.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(16)
    }
    Flow {
        Layout.fillWidth: true
        spacing: 16
        Text {
            objectName: "reward-credit-available"
            text: balance.availableLine
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
        }
        Text {
            objectName: "reward-credit-pending"
            text: balance.pendingLine
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font.family: Theme.plex
        }
    }
}
