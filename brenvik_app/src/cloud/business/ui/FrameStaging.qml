import QtQuick

// Holds back the parts of a view that lie below the fold until a frame has been drawn with the rest, so a
// long list does not hold back the first frame of its page: `waiting` is true until, once `from` is true, the
// next frame of `view`'s window is drawn, or a moment has passed without one (a hidden window). It waits
// only once.
QtObject {
    id: root
    property Item view: null
    property bool from: true
    readonly property bool waiting: !root._done
    property bool _done: false

    readonly property Timer _fallback: Timer {
        interval: 100
        running: root.from && root.waiting
        onTriggered: root._done = true
    }
    readonly property Connections _frames: Connections {
        target: root.from && root.waiting && root.view ? root.view.Window.window : null
        function onFrameSwapped() { root._done = true }
    }
}
