import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Actions

// A saved menu photo's thumbnail, 64 by 48; the outlined document icon when its picture cannot be read.
Item {
    id: root
    property var entry: ({})
    implicitWidth: 64
    implicitHeight: 48

    MenuPhotoPicture {
        id: picture
        objectName: "menu-photo-picture"
        anchors.fill: parent
        entry: root.entry
        visible: picture.readable
    }
    Icon {
        objectName: "menu-photo-unreadable"
        anchors.centerIn: parent
        visible: !picture.readable
        name: "description"
        size: 36
        color: Theme.colors.inkMuted
    }
}
