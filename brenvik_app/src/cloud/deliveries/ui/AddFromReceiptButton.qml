import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Deliveries

// The staff section's "Add an order from a receipt": shown only to whom the workspace lets add receipts; a
// tap opens the capture page through the host's `pages` and, once that page has closed, calls `done`.
Item {
    id: root
    objectName: "add-from-receipt"
    // The CloudSession above.
    property QtObject session: null
    property string wording: "en"
    // The page host (openHubPage).
    property var pages: null
    // Called once the capture page has closed (the section reloads its orders).
    property var done: null
    readonly property AddFromReceiptState state: AddFromReceiptState {
        id: adding
        session: root.session
        wording: root.wording
    }
    visible: adding.shown
    implicitWidth: adding.shown ? button.implicitWidth : 0
    implicitHeight: adding.shown ? 50 : 0

    function open() {
        if (!root.pages || typeof root.pages.openHubPage !== "function")
            return
        const api = adding.openApi()
        if (!api)
            return
        root.pages.openHubPage(adding.pageTitle, capturePage, {
            api: api,
            engineModel: adding.engineModel,
            wording: root.wording
        }, 720, () => {
            if (typeof root.done === "function")
                root.done()
        }, true)
    }

    Component {
        id: capturePage
        ReceiptCapturePage {}
    }
    Btn {
        id: button
        objectName: "section-add-from-receipt"
        visible: adding.shown
        anchors.fill: parent
        implicitHeight: 50
        iconName: "receipt_long"
        label: adding.label
        press: () => root.open()
    }
}
