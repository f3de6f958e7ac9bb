import QtQuick
import Harlune.Ui
import Brenvik.Business

// The dining-room screen sheet as the devices screen opens it: a bottom sheet with a drag handle over the
// whole window. It gives true when it closed for the kitchen view.
BottomSheet {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property QtObject engine: null
    property bool kitchenChosen: false
    maxWidth: 600
    onDone: if (root.reply) root.reply.give(root.kitchenChosen)

    ScreenSheet {
        id: sheet
        width: parent ? parent.width : 600
        engine: root.engine
        wording: root.wording
        Connections {
            target: sheet.viewState
            function onKitchenRequested() {
                root.kitchenChosen = true
            }
            function onCloseRequested() {
                root.close()
            }
        }
    }
}
