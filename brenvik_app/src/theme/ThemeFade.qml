import QtQuick
import Harlune.Ui.Theme

// Puts the engine UI's theme into the wanted brightness. Once shown, a change fades over 200 ms: a still of
// the old look lies over `source` and fades out while the new look is already drawn beneath it. Without a
// window to draw in, or with reduced motion, the theme switches at once.
ShaderEffectSource {
    id: root
    // The wanted brightness and whether to follow it at all.
    property bool dark: false
    property bool follow: true
    readonly property int duration: 200
    // Set from the request of a still until its frame is on the screen.
    property bool _stillWanted: false
    objectName: "theme-fade"
    live: false
    hideSource: false
    visible: opacity > 0
    opacity: 0
    enabled: false

    onDarkChanged: root.followDark()
    onFollowChanged: root.followDark()
    Component.onCompleted: if (root.follow) Theme.dark = root.dark

    function followDark() {
        if (!root.follow || Theme.dark === root.dark)
            return;
        const window = root.Window.window;
        if (!window || !window.visible || Theme.reducedMotion || !root.sourceItem) {
            root.switchNow();
            return;
        }
        root.scheduleUpdate();
        root.opacity = 1;
        root._stillWanted = true;
        late.restart();
    }
    function switchNow() {
        root._stillWanted = false;
        late.stop();
        fade.stop();
        root.opacity = 0;
        Theme.dark = root.dark;
    }

    // The still is in the frame just shown: switch beneath it and fade it out.
    Connections {
        target: root.Window.window
        enabled: root._stillWanted
        function onFrameSwapped() {
            root._stillWanted = false;
            late.stop();
            Theme.dark = root.dark;
            fade.restart();
        }
    }
    // A window that draws no frame (hidden, minimised) must not hold the switch up.
    Timer {
        id: late
        interval: 100
        onTriggered: root.switchNow()
    }
    NumberAnimation {
        id: fade
        target: root
        property: "opacity"
        from: 1
        to: 0
        duration: root.duration
        easing.type: Easing.InOutQuad
    }
}
