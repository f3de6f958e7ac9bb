import QtQuick

// Where a fold keeps whether it is open: inside the fold alone, never in what the surrounding page keeps
// (its list positions and the like), and afresh each time the fold is built.
Item {
    id: root
    default property alias child: holder.data
    property bool open: false
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Item {
        id: holder
        width: root.width
        height: root.height
    }
}
