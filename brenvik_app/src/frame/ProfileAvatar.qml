import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Frame

// A round avatar: the initial (or a person outline) on the avatar colour, with the picture laid over it once
// it has loaded. Only an address that passes the avatar check is ever loaded.
Item {
    id: root
    property string avatarUrl: ""
    property string initial: ""
    property real radius: 16
    readonly property string loadedUrl: FrameHeaderTexts.safeAvatarAddress(root.avatarUrl)
    implicitWidth: root.radius * 2
    implicitHeight: root.radius * 2
    width: root.radius * 2
    height: root.radius * 2

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "#F2A93B"
    }
    Text {
        objectName: "avatar-initial"
        anchors.centerIn: parent
        visible: root.initial !== ""
        text: root.initial
        textFormat: Text.PlainText
        color: "#10233A"
        font.family: Theme.plex
        font.weight: 700
        font.pointSize: Math.max(1, 0.8 * root.radius) * Theme.pt
    }
    Icon {
        anchors.centerIn: parent
        visible: root.initial === ""
        name: "person"
        size: 1.1 * root.radius
        color: "#10233A"
    }
    Loader {
        anchors.fill: parent
        active: root.loadedUrl !== ""
        sourceComponent: Item {
            objectName: "avatar-image"
            readonly property alias source: picture.source
            readonly property bool ready: picture.status === Image.Ready
            Image {
                id: picture
                visible: false
                source: root.loadedUrl
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
            }
            // Cover-fitted and clipped to the circle; nothing is drawn until the picture is there.
            Canvas {
                anchors.fill: parent
                visible: picture.status === Image.Ready
                onVisibleChanged: requestPaint()
                onWidthChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    if (picture.status !== Image.Ready)
                        return;
                    const w = picture.implicitWidth, h = picture.implicitHeight;
                    const side = Math.min(w, h);
                    ctx.beginPath();
                    ctx.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI);
                    ctx.clip();
                    ctx.drawImage(picture, (w - side) / 2, (h - side) / 2, side, side, 0, 0, width, height);
                }
            }
        }
    }
}
