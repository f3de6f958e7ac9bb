import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Support

// The picture of one photo message: a skeleton while its bytes come, then the picture 280 wide, or the
// sentence saying why it cannot show.
Item {
    id: root
    // The SupportConversation model and the message's id.
    property QtObject conversation: null
    property var messageId: null
    property QtObject photo: null
    readonly property bool ready: root.photo !== null && !root.photo.loading && root.photo.statusText === ""
    objectName: "support-photo-" + root.messageId
    width: 280
    implicitWidth: 280
    implicitHeight: root.ready ? picture.height : (status.visible ? status.implicitHeight : 180)
    height: implicitHeight

    // The picture is asked for once, as soon as both are known.
    function ask() {
        if (root.photo === null && root.conversation && root.messageId !== null && root.messageId !== undefined)
            root.photo = root.conversation.photoFor(root.messageId, root)
    }
    Component.onCompleted: root.ask()
    // A reused bubble shows another message.
    onMessageIdChanged: {
        root.photo = null
        root.ask()
    }
    onConversationChanged: root.ask()

    Skeleton {
        objectName: "support-photo-loading"
        visible: root.photo === null || root.photo.loading
        width: parent.width
        height: 180
        layout: Skeleton.List
        label: root.photo ? root.photo.loadingLabel : ""
    }
    SupportPicture {
        id: picture
        objectName: "support-photo-image"
        visible: root.ready
        image: root.photo ? root.photo.image : undefined
        radius: 8
        width: 280
        height: 280 / aspect
    }
    Muted {
        id: status
        objectName: "support-photo-status"
        visible: text !== ""
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        size: 13
        text: root.photo ? root.photo.statusText : ""
    }
}
