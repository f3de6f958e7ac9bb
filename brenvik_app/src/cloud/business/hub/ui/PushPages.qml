import QtQuick
import Brenvik.Cloud
import Brenvik.Hub
import Brenvik.OrderContact

// Opens on the hub's page host what a tapped push message asks for, while the hub is shown: the waiting
// market requests, an order's conversation with its customer, a team chat, the call note, and a support
// conversation, which opens over this item's window.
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
        onMarketRequestsWanted: requestId => root.pages.openHubPage("", requestsPage,
                                                                    {session: root.session,
                                                                     wording: root.wording,
                                                                     focusRequestId: requestId}, 0, null, true)
        onOrderContactWanted: (business, app, order) => root.pages.openHubPage("", contactPage, {
                                  session: root.session, tenant: business, app: app, order: order,
                                  wording: root.wording}, 800, null, true)
        onTeamChatWanted: (chat, title) => root.pages.openHubPage(title, Qt.createComponent(
                                              "qrc:/Brenvik/Drivers/TeamChatPage.qml"),
                                              {state: chat, wording: root.wording}, 0,
                                              () => opener.chatClosed(chat), true)
        onCallNoteWanted: (title, note) => root.pages.openHubDialog(noteBody, {
                              title: title, texts: opener.callNoteTexts(note, root.wording)}, 480, 0, null)
    }
    Component {
        id: requestsPage
        MarketRequestsPage {}
    }
    Component {
        id: contactPage
        OrderContactPage {}
    }
    Component {
        id: noteBody
        CallNoteBody {}
    }
}
