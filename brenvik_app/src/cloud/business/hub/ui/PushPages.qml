import QtQuick
import Brenvik.Hub

// Opens on the hub's page host what a tapped push message asks for, while the hub is shown: the waiting
// market requests, an order's conversation with its customer, a team chat, the call note, and a support
// conversation, which opens over this item's window. Each page loads from its file when first asked for.
Item {
    id: root
    // The CloudSession of the signed-in person, and the hub's page host.
    property QtObject session: null
    property var pages: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property PushPageOpener opener: opener

    PushPageOpener {
        id: opener
        active: root.visible && root.pages !== null
        context: root
        onMarketRequestsWanted: requestId => root.pages.openHubPage("", Qt.createComponent(
                                                                        "qrc:/Brenvik/Cloud/MarketRequestsPage.qml"),
                                                                    {session: root.session,
                                                                     wording: root.wording,
                                                                     focusRequestId: requestId}, 0, null, true)
        onOrderContactWanted: (business, app, order) => root.pages.openHubPage("", Qt.createComponent(
                                  "qrc:/Brenvik/OrderContact/OrderContactPage.qml"), {
                                  session: root.session, tenant: business, app: app, order: order,
                                  wording: root.wording}, 800, null, true)
        onTeamChatWanted: (chat, title) => root.pages.openHubPage(title, Qt.createComponent(
                                              "qrc:/Brenvik/Drivers/TeamChatPage.qml"),
                                              {state: chat, wording: root.wording}, 0,
                                              () => opener.chatClosed(chat), true)
        onCallNoteWanted: (title, note) => root.pages.openHubDialog(Qt.createComponent("CallNoteBody.qml"), {
                              title: title, texts: opener.callNoteTexts(note, root.wording)}, 480, 0, null)
    }
}
