import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// A pretend customer phones the assistant: the form of what they want and know, then the conversation line by
// line. A tap outside never closes it, and while the call runs only "Hang up" is offered.
Dialog {
    id: root
    property var appState: null
    property bool rtl: false
    readonly property real maxHeight: Math.min(760, (parent ? parent.height : 808) - 48)
    objectName: "test-call-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: call.running ? Popup.NoAutoClose : Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(720, (parent ? parent.width : 768) - 48)
    height: call.started ? root.maxHeight : Math.min(root.maxHeight, root.implicitHeight)
    padding: 24
    topPadding: 14

    TestCallDialogModel {
        id: call
        model: root.appState
    }

    // A multi-line input that shows `lines` lines and scrolls beyond them; the frame stays whole while it scrolls.
    component LinesInput: Rectangle {
        id: box
        property int lines: 2
        property alias text: area.text
        property alias inputName: area.objectName
        property string accessibleName: ""
        signal edited(string text)
        implicitHeight: area.topPadding + area.bottomPadding + box.lines * metrics.lineSpacing + 2
        color: Theme.theme.inputFill
        radius: Theme.theme.inputRadius
        border.width: area.activeFocus ? Theme.theme.inputFocusBorderWidth : Theme.theme.inputBorderWidth
        border.color: area.activeFocus ? Theme.theme.inputFocusBorder : Theme.theme.inputBorder
        FontMetrics {
            id: metrics
            font: area.font
        }
        ScrollView {
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            // Lines wrap at the box's width: the text never decides how wide the box is.
            contentWidth: availableWidth
            TextArea {
                id: area
                wrapMode: TextEdit.Wrap
                inputMethodHints: Qt.ImhMultiLine
                Accessible.name: box.accessibleName
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13.5 * Theme.pt
                leftPadding: 11
                rightPadding: 11
                topPadding: 9
                bottomPadding: 9
                KeyNavigation.priority: KeyNavigation.BeforeItem
                onTextChanged: box.edited(area.text)
                background: null
            }
        }
    }

    Connections {
        target: call
        function onLineAdded() {
            // Lay the new line out now, then glide to the end of the conversation.
            conversation.forceLayout()
            if (!conversation.visible)
                return
            toEnd.to = Math.max(conversation.originY,
                                conversation.originY + conversation.contentHeight - conversation.height)
            toEnd.restart()
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }
    header: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 6
        Text {
            objectName: "test-call-title"
            Layout.fillWidth: true
            Layout.topMargin: 22
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            horizontalAlignment: Text.AlignLeft
            text: "Test call"
            textFormat: Text.PlainText
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Muted {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            horizontalAlignment: Text.AlignLeft
            text: "A local AI plays the customer and phones your assistant the way a real caller does. Bookings and orders go into your app."
        }
    }
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 14

        ColumnLayout {
            objectName: "test-call-form"
            visible: !call.started
            Layout.fillWidth: true
            spacing: 14
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: call.exampleLabels
                    delegate: Pill {
                        id: chip
                        required property string modelData
                        required property int index
                        objectName: "test-call-example"
                        label: chip.modelData
                        tone: chip.index === call.matchingExample ? "blue" : "neutral"
                        Accessible.role: Accessible.Button
                        Accessible.name: chip.modelData
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: call.pickExample(chip.index)
                        }
                    }
                }
            }
            Field {
                Layout.fillWidth: true
                label: "What the customer wants"
                LinesInput {
                    inputName: "test-call-goal"
                    accessibleName: "What the customer wants"
                    lines: 2
                    text: call.goal
                    onEdited: text => call.goal = text
                }
            }
            Field {
                Layout.fillWidth: true
                label: "What they know (one per line)"
                LinesInput {
                    inputName: "test-call-facts"
                    accessibleName: "What they know (one per line)"
                    lines: 4
                    text: call.facts
                    onEdited: text => call.facts = text
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Field {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Their name"
                    TextInputField {
                        objectName: "test-call-name"
                        Accessible.name: "Their name"
                        text: call.name
                        onTextEdited: call.name = text
                    }
                }
                Field {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    label: "Calling from (use the same number to change or cancel later)"
                    TextInputField {
                        objectName: "test-call-from"
                        Accessible.name: "Calling from"
                        text: call.from
                        onTextEdited: call.from = text
                    }
                }
            }
        }

        ListView {
            id: conversation
            objectName: "test-call-lines"
            visible: call.started
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: call.lines
            ScrollBar.vertical: ScrollBar {}
            NumberAnimation {
                id: toEnd
                target: conversation
                property: "contentY"
                duration: 200
                easing.type: Easing.OutCubic
            }
            delegate: Item {
                id: line
                required property bool note
                required property string words
                required property var parts
                width: ListView.view.width
                implicitHeight: line.note ? notePill.implicitHeight : bubble.implicitHeight
                Pill {
                    id: notePill
                    objectName: "test-call-note"
                    visible: line.note
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, line.width)
                    tone: "blue"
                    label: line.words
                }
                TurnBubble {
                    id: bubble
                    visible: !line.note
                    width: line.width
                    parts: line.parts
                }
            }
            footer: Item {
                width: ListView.view ? ListView.view.width : 0
                implicitHeight: call.running ? progress.implicitHeight + 20 : endLine.implicitHeight + 20
                Spinner {
                    id: progress
                    objectName: "test-call-progress"
                    visible: call.running
                    anchors.centerIn: parent
                    color: Theme.colors.inkMuted
                }
                Muted {
                    id: endLine
                    objectName: "test-call-end"
                    visible: call.done
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    text: call.endText
                }
            }
        }
    }
    footer: Item {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        implicitHeight: buttons.implicitHeight + 24
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            Btn {
                objectName: "test-call-hang-up"
                visible: call.running
                kind: "danger"
                label: "Hang up"
                // Once asked, the call ends after the exchange in progress.
                press: call.hungUp ? null : () => call.hangUp()
            }
            Btn {
                objectName: "test-call-close"
                visible: !call.running
                label: "Close"
                press: () => root.close()
            }
            Btn {
                objectName: "test-call-start"
                visible: !call.running
                kind: "primary"
                label: call.startLabel
                press: () => call.start()
            }
        }
    }
}
