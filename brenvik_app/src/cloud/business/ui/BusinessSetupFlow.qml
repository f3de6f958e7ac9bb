import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.BusinessPages

// The business set-up: one step at a time under the brand and a progress line, with Back, Skip and Next.
// Without an engine it asks the type and the name and creates the business; with one it opens the
// business first. The type and name steps have their bodies here; any other step takes its body from
// `stepBodies` (step id to Component, given `flowState`) and otherwise shows its title only.
Item {
    id: root
    property var session: null
    property var engine: null
    property string wording: "en"
    property bool autoOpen: true
    property var stepBodies: ({})
    property Component companyPicker: null
    property var connectAi: null
    // Told the flow ended (true from the done step's finish).
    property var doneAction: null
    readonly property alias flowState: flow
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    SetupFlowState {
        id: flow
        session: root.session
        engine: root.engine
        wording: root.wording
        autoOpen: root.autoOpen
        onEnded: done => { if (typeof root.doneAction === "function") root.doneAction(done) }
        onScrolledToTop: {
            root.forceActiveFocus()
            scroller.keepEnd = false
            scroller.contentY = 0
        }
        onRefused: {
            scroller.keepEnd = true
            scroller.toEnd()
        }
    }

    Component {
        id: typeBody
        SetupTypeBody { flowState: flow }
    }
    Component {
        id: nameBody
        SetupNameBody {
            flowState: flow
            companyPicker: root.companyPicker
            connectAi: root.connectAi
        }
    }
    Component {
        id: placeholderBody
        SetupStepBody { flowState: flow }
    }

    function bodyFor(id) {
        if (id === "type")
            return typeBody
        if (id === "name")
            return nameBody
        return root.stepBodies[id] || placeholderBody
    }

    // Loading: while the business opens, or its engine app is being made.
    ColumnLayout {
        objectName: "setup-loading"
        visible: flow.loading
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 14
        Skeleton {
            visible: !flow.hasError
            Layout.fillWidth: true
            Layout.preferredHeight: 180
            layout: Skeleton.Settings
            label: flow.words.loading || ""
        }
        Text {
            objectName: "setup-load-error"
            visible: flow.hasError
            Layout.fillWidth: true
            text: flow.error
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
        }
        Muted {
            objectName: "setup-loading-text"
            Layout.fillWidth: true
            text: flow.loadingText
            size: 13.5
            horizontalAlignment: Text.AlignHCenter
        }
        Btn {
            objectName: "setup-try-again"
            visible: flow.hasError
            Layout.alignment: Qt.AlignHCenter
            kind: "primary"
            label: flow.words.tryAgain || ""
            press: () => flow.retry()
        }
    }

    ColumnLayout {
        objectName: "setup-steps"
        visible: !flow.loading
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 20
        width: Math.min(parent.width - 32, 640)
        spacing: 12

        BrenvikBrand {
            Layout.alignment: Qt.AlignLeft
            size: 19
            onLight: !Theme.dark
            wording: root.wording
        }

        ColumnLayout {
            visible: !flow.atDone
            Layout.fillWidth: true
            spacing: 6
            Muted {
                objectName: "setup-progress-text"
                Layout.fillWidth: true
                text: flow.progressText
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                objectName: "setup-progress"
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Theme.colors.lineColor
                Rectangle {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: parent.width * Math.min(1, flow.progress)
                    radius: 3
                    color: "#F2A93B"
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "setup-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: stepColumn.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            // After a refused Next the end of the step stays in sight while the message lays out, until the
            // person scrolls.
            property bool keepEnd: false
            function toEnd() {
                scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
            }
            onContentHeightChanged: if (keepEnd) toEnd()
            onHeightChanged: if (keepEnd) toEnd()
            onMovementStarted: keepEnd = false

            ColumnLayout {
                id: stepColumn
                width: scroller.width
                spacing: 10
                Text {
                    objectName: "setup-title"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: flow.stepTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font: Theme.titleFont(26)
                }
                Muted {
                    Layout.fillWidth: true
                    text: flow.stepSubtitle
                    size: 14
                    horizontalAlignment: Text.AlignLeft
                }
                Loader {
                    id: bodyLoader
                    objectName: "setup-step-" + flow.stepId
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    // A new body for every step, so each starts from scratch.
                    property string shownStep: ""
                    function refresh() {
                        if (shownStep === flow.stepId)
                            return
                        shownStep = flow.stepId
                        sourceComponent = null
                        sourceComponent = root.bodyFor(flow.stepId)
                    }
                    Component.onCompleted: refresh()
                    onLoaded: if (item && "flowState" in item) item.flowState = flow
                    Connections {
                        target: flow
                        function onChanged() { bodyLoader.refresh() }
                    }
                }
                Text {
                    objectName: "setup-error"
                    visible: flow.hasError
                    Layout.fillWidth: true
                    text: flow.error
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                }
                RowLayout {
                    objectName: "setup-next-up"
                    visible: flow.nextUp !== ""
                    Layout.fillWidth: true
                    spacing: 6
                    Icon {
                        name: root.wording !== "en" ? "arrow_back" : "arrow_forward"
                        size: 16
                        color: Theme.colors.inkMuted
                    }
                    Muted {
                        Layout.fillWidth: true
                        text: flow.nextUp
                        size: 13
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }

        Rectangle {
            visible: !flow.atDone
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.colors.lineColor
        }
        RowLayout {
            visible: !flow.atDone
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 10
            Btn {
                objectName: "setup-back"
                visible: flow.showBack
                kind: "ghost"
                label: flow.words.back || ""
                enabled: !flow.busy
                press: () => flow.back()
            }
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "setup-skip"
                visible: flow.showSkip
                kind: "ghost"
                label: flow.words.skip || ""
                enabled: !flow.busy
                press: () => flow.skip()
            }
            Btn {
                objectName: "setup-next"
                kind: "primary"
                label: flow.words.next || ""
                enabled: !flow.busy
                press: () => flow.next()
            }
        }
    }
}
