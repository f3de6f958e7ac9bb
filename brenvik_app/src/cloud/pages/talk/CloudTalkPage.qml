import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Settings
import Brenvik.Talk

// A live, hands-free talk with the assistant: the heading (unless embedded), the call voice while no talk
// runs, the mode controls of owners and admins, the big talk button with the agent's state, the talk's
// buttons and the running transcript. Everything it shows comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // In the chat page's talk slot: no heading, the person's own mode, starts by itself.
    property bool embedded: false
    readonly property CloudTalkPageState model: CloudTalkPageState {
        id: page
        session: root.session
        wording: root.wording
        embedded: root.embedded
        host: root
    }
    readonly property var view: page.view
    readonly property color amber: "#F2A93B"
    readonly property color navy: "#10233A"
    readonly property color red: "#E5484D"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Note: Muted {
        Layout.fillWidth: true
        size: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    ColumnLayout {
        id: column
        width: Math.min(root.width, 780)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        Text {
            objectName: "talk-heading"
            visible: root.view.showHeading === true
            Layout.fillWidth: true
            text: root.view.heading || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.ink
            font: Theme.titleFont(28)
        }
        Muted {
            objectName: "talk-intro"
            visible: root.view.showHeading === true
            Layout.fillWidth: true
            size: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: root.view.intro || ""
        }
        Loader {
            objectName: "talk-voice"
            active: root.view.voiceSettings === true
            // The compact call voice shows only when it has something to report.
            visible: active && item !== null && item.visible
            Layout.fillWidth: true
            sourceComponent: CallVoiceSettings {
                session: root.session
                wording: root.wording
                summaryOnly: true
            }
        }
        Segmented {
            objectName: "talk-mode"
            visible: root.view.showModes === true
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: root.view.modeLabel || ""
            items: root.view.modeItems || []
            value: root.view.mode || ""
            change: function(value) { page.chooseMode(value) }
        }
        Field {
            visible: root.view.showCallingFrom === true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 280
            label: root.view.callingFromLabel || ""
            TextInputField {
                objectName: "calling-from"
                implicitWidth: 280
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignLeft
                inputMethodHints: Qt.ImhDialableCharactersOnly
                placeholderText: root.view.callingFromHint || ""
                Accessible.name: root.view.callingFromLabel || ""
                enabled: root.view.callingFromEnabled === true
                text: page.callingFrom
                onTextEdited: page.editCallingFrom(text)
            }
        }
        Dropdown {
            objectName: "talk-role"
            visible: root.view.showRoles === true
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 240
            Accessible.name: root.view.roleLabel || ""
            items: root.view.roleItems || []
            value: root.view.role || ""
            change: function(value) { page.chooseRole(value) }
        }
        Note {
            objectName: "talk-explanation"
            text: root.view.explanation || ""
        }
        Panel {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 14

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 104 + 24
                    implicitHeight: 104 + 24

                    Rectangle {
                        objectName: "talk-ring"
                        anchors.centerIn: parent
                        width: 104 + 24
                        height: width
                        radius: width / 2
                        color: Qt.rgba(root.amber.r, root.amber.g, root.amber.b, 0.25)
                        visible: root.view.ring === true
                    }
                    Rectangle {
                        id: talkButton
                        objectName: "talk-button"
                        readonly property bool live: root.view.live === true
                        readonly property bool connecting: root.view.connecting === true
                        anchors.centerIn: parent
                        width: 104
                        height: 104
                        radius: 52
                        clip: true
                        color: live ? root.red : root.amber
                        enabled: !connecting
                        activeFocusOnTab: true
                        border.width: activeFocus ? 3 : 0
                        border.color: Theme.colors.ink
                        Accessible.role: Accessible.Button
                        Accessible.name: root.view.buttonLabel || ""
                        Accessible.onPressAction: page.press()
                        Keys.onSpacePressed: page.press()
                        Keys.onReturnPressed: page.press()
                        Keys.onEnterPressed: page.press()
                        Behavior on color {
                            ColorAnimation { duration: 200 }
                        }
                        Icon {
                            anchors.centerIn: parent
                            visible: !talkButton.connecting
                            name: talkButton.live ? "call_end" : "mic_none"
                            color: talkButton.live ? "white" : root.navy
                            size: 44
                        }
                        Skeleton {
                            objectName: "talk-connecting"
                            anchors.fill: parent
                            anchors.margins: 18
                            visible: talkButton.connecting
                            layout: Skeleton.Chat
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: talkButton.enabled
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.press()
                        }
                    }
                }
                Text {
                    objectName: "talk-status"
                    Layout.fillWidth: true
                    text: root.view.status || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.ink
                    font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                }
                RowLayout {
                    visible: root.view.live === true
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 10
                    Btn {
                        objectName: "talk-mute"
                        kind: "ghost"
                        small: true
                        label: root.view.muteLabel || ""
                        press: function() { page.mute() }
                    }
                    Btn {
                        objectName: "talk-interrupt"
                        visible: root.view.showInterrupt === true
                        kind: "amber"
                        small: true
                        label: root.view.interruptLabel || ""
                        press: function() { page.interrupt() }
                    }
                    Btn {
                        objectName: "talk-end"
                        kind: "danger"
                        small: true
                        label: root.view.endLabel || ""
                        press: function() { page.end() }
                    }
                }
            }
        }
        Panel {
            visible: root.view.hasLines === true
            Layout.fillWidth: true
            ListView {
                id: transcript
                objectName: "talk-transcript"
                width: parent ? parent.width : 0
                implicitHeight: Math.min(contentHeight, 360)
                height: implicitHeight
                clip: true
                spacing: 8
                Accessible.name: root.view.transcriptLabel || ""
                model: root.view.lines || []
                delegate: Item {
                    id: line
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    height: bubble.height
                    Rectangle {
                        id: bubble
                        objectName: "talk-line-" + line.index
                        readonly property bool mine: line.modelData.mine === true
                        anchors.right: mine ? parent.right : undefined
                        anchors.left: mine ? undefined : parent.left
                        width: Math.min(words.implicitWidth, 520, line.width) + 24
                        height: words.implicitHeight + 16
                        radius: 12
                        color: mine ? root.navy : Theme.colors.pageBg
                        border.width: mine ? 0 : 1
                        border.color: Theme.colors.lineColor
                        Text {
                            id: words
                            x: 12
                            y: 8
                            width: Math.min(wordsWidth.implicitWidth, 520, line.width)
                            text: line.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeight: 1.35
                            color: bubble.mine ? "white" : Theme.colors.ink
                            font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
                            font.pointSize: 14 * Theme.pt
                            NaturalWidth { id: wordsWidth; of: words }
                        }
                    }
                }
                Connections {
                    target: page
                    function onTranscriptMoved() { Qt.callLater(transcript.positionViewAtEnd) }
                }
            }
        }
    }
}
