import QtQuick
import Brenvik.Views

// A link's QR code on a white box: `size` square with a quiet zone of 10, error-correction level L, padded
// by `padding`.
Rectangle {
    id: root
    property string link: ""
    property real size: 180
    property real padding: 8
    property string label: ""
    color: "white"
    implicitWidth: root.size + 2 * root.padding
    implicitHeight: root.size + 2 * root.padding
    width: implicitWidth
    height: implicitHeight

    QrCode {
        id: qr
        objectName: root.objectName + "-code"
        x: root.padding
        y: root.padding
        width: root.size
        height: root.size
        text: root.link
        level: "L"
        quietZone: 10
        Accessible.role: Accessible.Graphic
        Accessible.name: root.label
    }
}
