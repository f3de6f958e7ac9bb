import QtQuick

// The business wallet on the billing page: balances, this month, top-ups and activity.
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    // The texts-only form of the earlier packages.
    property bool compact: false
    // An asset key whose top-up group scrolls into view, or "".
    property string focusAsset: ""
    // The price of a call minute in pence.
    property int minutePence: 30
    property bool canBuy: false
    // The billing page's reload count: a change reloads the wallet.
    property int reloadCount: 0
    objectName: "billing-wallet"
    implicitHeight: 0
}
