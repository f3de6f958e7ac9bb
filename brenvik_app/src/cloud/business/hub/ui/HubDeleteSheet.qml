import QtQuick
import Harlune.Ui
import Brenvik.Business

// The record deletion sheet over the whole window, with a drag handle and as tall as the window allows. It
// gives true only when it closed after records were deleted; a drag, a tap outside or Escape give false.
BottomSheet {
    id: root
    property var reply: null
    property bool rtl: false
    property string wording: "en"
    property QtObject engine: null
    property var lists: ["orders"]
    objectName: "hub-delete-sheet"
    maxWidth: 640
    topGap: 24
    onDone: value => {
        if (root.reply)
            root.reply.give(value === true)
    }

    DeleteSheetView {
        id: sheet
        objectName: "delete-sheet"
        width: parent ? parent.width : root.maxWidth
        // The sheet scrolls as a whole.
        height: contentHeight
        interactive: false
        engine: root.engine
        lists: root.lists
        wording: root.wording
        onCloseRequested: deleted => root.finish(deleted === true)
    }
}
