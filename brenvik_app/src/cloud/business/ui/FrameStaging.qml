import QtQuick

// Holds back the parts of a view that lie below the fold until frames have been drawn with the rest, so a
// long list does not hold back the first frame of its page: once `from` is true it counts the frames of
// `view`'s window (a moment without one counts too: a hidden window) and is `waiting` until `frames` of them
// are drawn.
QtObject {
    id: root
    property Item view: null
    property bool from: true
    property int frames: 1
    readonly property int drawn: root._drawn
    readonly property bool waiting: root._drawn < root.frames
    property int _drawn: 0

    readonly property Timer _fallback: Timer {
        interval: 50
        repeat: true
        running: root.from && root.waiting
        onTriggered: root._drawn += 1
    }
    readonly property Connections _frames: Connections {
        target: root.from && root.waiting && root.view ? root.view.Window.window : null
        function onFrameSwapped() { root._drawn += 1 }
    }
}
