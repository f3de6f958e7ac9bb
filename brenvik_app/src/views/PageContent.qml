import QtQuick
import Harlune.Ui

// A page body: at the top centre, as wide as the room up to `maxWidth` and no wider; as tall as it needs.
Item {
    id: root
    default property alias child: body.data
    property real maxWidth: 960
    implicitWidth: root.maxWidth
    implicitHeight: body.implicitHeight

    StretchColumn {
        id: body
        objectName: "page-content-body"
        width: Math.min(root.width, root.maxWidth)
        x: (root.width - body.width) / 2
    }
}
