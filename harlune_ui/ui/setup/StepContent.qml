import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Setup

// The frame of the steps: heading (or top bar), step bar, the step's page and the button bar.
Item {
    id: root
    property SetupStepsModel steps: null
    property QtObject appModel: null
    signal closeAsked()

    Connections {
        target: root.steps
        function onFocusDropped() { root.forceActiveFocus() }
        function onScrolledToTop() { scroller.contentItem.contentY = 0 }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Full-screen pages carry the heading in a top bar with their own close control.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 16
            Layout.topMargin: 18
            spacing: 8
            Text {
                objectName: "setup-heading"
                Layout.fillWidth: true
                text: root.steps ? root.steps.heading : ""
                color: Theme.colors.ink
                font: Theme.titleFont(16)
                elide: Text.ElideRight
            }
            Btn {
                objectName: "setup-close"
                visible: root.steps && !root.steps.dialog
                iconName: "close"
                kind: "ghost"
                small: true
                Accessible.name: "Close"
                press: () => root.steps.cancel()
            }
        }
        StepBar {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 10
            index: root.steps ? root.steps.step : 0
            count: root.steps ? root.steps.stepCount : 1
        }

        ScrollView {
            id: scroller
            objectName: "setup-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroller.availableWidth - 48
                x: 24
                spacing: 0
                Item { implicitHeight: 10 }
                Text {
                    objectName: "setup-title"
                    Layout.fillWidth: true
                    text: root.steps ? root.steps.stepTitle : ""
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                    wrapMode: Text.Wrap
                }
                Muted {
                    objectName: "setup-line"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 16
                    size: 13
                    text: root.steps ? root.steps.stepLine : ""
                }
                Loader {
                    id: page
                    Layout.fillWidth: true
                    readonly property string stepId: root.steps ? root.steps.stepId : ""
                    sourceComponent: {
                        switch (page.stepId) {
                        case "business": return businessPage
                        case "place": return placePage
                        case "menu": return menuPage
                        case "look": return lookPage
                        case "features": return featuresPage
                        case "work": return workPage
                        case "finish": return finishPage
                        }
                        return null
                    }
                }
                Text {
                    objectName: "setup-error"
                    visible: root.steps && root.steps.error !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    text: root.steps ? root.steps.error : ""
                    color: "#E5484D"
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                }
                Item { implicitHeight: 24 }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.colors.lineColor
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 10
            Btn {
                objectName: "setup-back"
                visible: root.steps && root.steps.backVisible
                label: "Back"
                iconName: "arrow_back"
                press: () => root.steps.back()
            }
            Btn {
                objectName: "setup-cancel"
                visible: root.steps && root.steps.cancelVisible
                label: "Cancel"
                press: () => root.steps.cancel()
            }
            Item { Layout.fillWidth: true }
            Btn {
                objectName: "setup-skip"
                visible: root.steps && root.steps.skipVisible
                label: root.steps ? root.steps.skipLabel : ""
                kind: "ghost"
                press: () => root.steps.skip()
            }
            Btn {
                objectName: "setup-next"
                Layout.maximumWidth: 320
                label: root.steps ? root.steps.nextLabel : ""
                iconName: root.steps ? root.steps.nextIcon : ""
                kind: "primary"
                big: true
                press: root.steps && root.steps.nextEnabled ? () => root.steps.next() : null
            }
        }
    }

    Component { id: businessPage; BusinessStep { steps: root.steps } }
    Component { id: placePage; PlaceStep { steps: root.steps; appModel: root.appModel } }
    Component { id: menuPage; MenuStep { steps: root.steps; appModel: root.appModel } }
    Component { id: lookPage; LookStep { steps: root.steps } }
    Component { id: featuresPage; FeaturesStep { steps: root.steps } }
    Component { id: workPage; WorkStep { steps: root.steps } }
    Component { id: finishPage; FinishStep { steps: root.steps } }
}
