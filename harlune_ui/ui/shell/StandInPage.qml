import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// What a page shows until it is built: its head with the page's name.
Item {
    id: root
    property QtObject model: null
    property string title: ""
    implicitHeight: head.implicitHeight

    PageHead {
        id: head
        width: root.width
        title: root.title
    }
}
