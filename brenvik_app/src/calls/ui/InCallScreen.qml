import QtQuick
import QtQuick.Controls.Basic
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Calls

// The full-window screen of the call on screen: the way back to the app, the caller with the state line and
// any notice, the call's buttons and the hang-up button; with video, the other side large behind and the own
// camera small at the top right (a tap swaps them). Scrolls when the window is too short for it.
Rectangle {
    id: root
    objectName: "call-screen"
    property CallScreenModel model: null
    readonly property var words: root.model ? root.model.words : ({})
    readonly property real free: Math.max(0, flick.height - top.height - middle.height - bottom.height)

    color: "#10233A"
    LayoutMirroring.enabled: root.model && root.model.rightToLeft
    LayoutMirroring.childrenInherit: true

    CallVideoView {
        objectName: "call-large-video"
        anchors.fill: parent
        visible: root.model && root.model.showLargeVideo
        screen: root.model
        trackId: root.model ? root.model.largeTrackId : ""
        mirrored: root.model ? root.model.largeMirrored : false
    }

    Flickable {
        id: flick
        objectName: "call-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: true

        Column {
            id: content
            width: flick.width

            Item {
                id: top
                width: parent.width
                height: 64
                AbstractButton {
                    objectName: "call-minimise"
                    // At the left whatever the language, as the chevron points down into the app.
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: root.words.backToApp || ""
                    onClicked: root.model.minimise()
                    background: Rectangle {
                        radius: 24
                        color: parent.down ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
                        border.width: parent.visualFocus ? 3 : 0
                        border.color: Theme.accent.accentFocus
                    }
                    contentItem: Item {
                        Icon {
                            anchors.centerIn: parent
                            name: "expand"
                            size: 28
                            color: "white"
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: root.free / 3
            }
            Column {
                id: middle
                width: parent.width - 48
                x: 24
                spacing: 8

                Rectangle {
                    visible: !(root.model && root.model.showLargeVideo)
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 88
                    height: 88
                    radius: 44
                    color: Qt.rgba(1, 1, 1, 0.14)
                    Icon {
                        anchors.centerIn: parent
                        name: "person"
                        size: 48
                        color: "white"
                    }
                }
                Item {
                    visible: !(root.model && root.model.showLargeVideo)
                    width: 1
                    height: 12
                }
                Text {
                    objectName: "call-name"
                    width: parent.width
                    text: root.model ? root.model.callerName : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    color: "white"
                    font.family: Theme.plex
                    font.pointSize: 30 * Theme.pt
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "call-subtitle"
                    visible: text !== ""
                    width: parent.width
                    text: root.model ? root.model.subtitle : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Qt.rgba(1, 1, 1, 0.75)
                    font.family: Theme.plex
                    font.pointSize: 16 * Theme.pt
                }
                Text {
                    objectName: "call-state"
                    width: parent.width
                    text: root.model ? root.model.stateText : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: Theme.plex
                    font.pointSize: 16 * Theme.pt
                }
                Notice {
                    visible: root.model && root.model.notice !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, parent.width)
                    text: root.model ? root.model.notice : ""
                }
            }
            Item {
                width: parent.width
                height: root.free * 2 / 3
            }
            Column {
                id: bottom
                width: parent.width
                spacing: 28
                bottomPadding: 32

                Row {
                    id: buttons
                    readonly property int count: root.model && root.model.hasVideo ? 4 : 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Math.max(12, (bottom.width - 48 - buttons.count * 72) / Math.max(1, buttons.count - 1))
                    width: Math.min(bottom.width - 48, buttons.count * 72 + (buttons.count - 1) * spacing)

                    RoundButton {
                        objectName: "call-mute"
                        width: 72
                        iconName: root.model && root.model.muted ? "mic_off" : "mic"
                        label: root.model && root.model.muted ? root.words.unmute || "" : root.words.mute || ""
                        toggled: root.model ? root.model.muted : false
                        onClicked: root.model.toggleMute()
                    }
                    RoundButton {
                        objectName: "call-camera"
                        visible: root.model && root.model.hasVideo
                        width: 72
                        iconName: "camera"
                        crossed: !(root.model && root.model.cameraWanted)
                        label: root.words.camera || ""
                        toggled: root.model ? root.model.cameraWanted : false
                        onClicked: root.model.toggleCamera()
                    }
                    RoundButton {
                        objectName: "call-switch-camera"
                        visible: root.model && root.model.hasVideo
                        width: 72
                        iconName: "repeat"
                        label: root.words.flip || ""
                        onClicked: root.model.switchCamera()
                    }
                    RoundButton {
                        objectName: "call-speaker"
                        width: 72
                        iconName: "volume_up"
                        label: root.words.speaker || ""
                        toggled: root.model ? root.model.speaker : false
                        onClicked: root.model.toggleSpeaker()
                    }
                }
                RoundButton {
                    objectName: "call-hang-up"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 76
                    colour: "#E5484D"
                    iconName: "call_end"
                    label: root.words.hangUp || ""
                    onClicked: root.model.hangUp()
                }
            }
        }
    }

    Rectangle {
        objectName: "call-self-view"
        visible: root.model && root.model.hasVideo && root.model.smallTrackId !== ""
        // At the top right whatever the language.
        x: parent.width - width - 16
        y: 60
        width: 100
        height: 140
        radius: 12
        color: "black"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.3)
        CallVideoView {
            anchors.fill: parent
            radius: 12
            screen: root.model
            trackId: root.model ? root.model.smallTrackId : ""
            mirrored: root.model ? root.model.smallMirrored : false
        }
        TapHandler {
            onTapped: root.model.swapVideos()
        }
    }
}
