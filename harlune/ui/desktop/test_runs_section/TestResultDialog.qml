import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// The details of one scenario result: verdict, what the check found, and every call or website step with
// its conversation. `details` is worked out in C++; this only lays it out.
Dialog {
    id: root
    property var details: ({})
    property bool rtl: false
    readonly property var calls: root.details.calls || []
    readonly property var failures: root.details.failures || []
    objectName: "test-result"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(760, (parent ? parent.width : 808) - 48)
    height: Math.min(760, (parent ? parent.height : 808) - 48)
    padding: 24

    background: Rectangle {
        radius: 12
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root.rtl
        LayoutMirroring.childrenInherit: true
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "test-result-title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.details.title || ""
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font: Theme.titleFont(22)
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            Pill {
                objectName: "test-result-verdict"
                label: root.details.passed ? "Passed" : "Failed"
                tone: root.details.passed ? "green" : "red"
            }
        }
        Muted {
            objectName: "test-result-meta"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            mono: true
            text: root.details.meta || ""
        }
        Rectangle {
            objectName: "test-result-failures"
            visible: root.failures.length > 0
            Layout.fillWidth: true
            implicitHeight: failureColumn.implicitHeight + 20
            radius: 8
            color: Theme.colors.redSoft
            ColumnLayout {
                id: failureColumn
                anchors.fill: parent
                anchors.margins: 10
                spacing: 4
                Eyebrow {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: "What the check found"
                }
                Repeater {
                    model: root.failures
                    delegate: TextEdit {
                        required property string modelData
                        objectName: "test-result-failure"
                        Layout.fillWidth: true
                        horizontalAlignment: TextEdit.AlignLeft
                        text: modelData
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: Theme.colors.redInk
                        font.family: Theme.plex
                        font.pointSize: 13 * Theme.pt
                    }
                }
            }
        }
        Flickable {
            id: callList
            objectName: "test-result-calls"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: callColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: callColumn
                width: callList.width
                spacing: 10
                Repeater {
                    model: root.calls
                    delegate: TestResultCall {
                        Layout.fillWidth: true
                    }
                }
            }
        }
        Btn {
            objectName: "test-result-close"
            Layout.alignment: Qt.AlignRight
            label: "Close"
            kind: "primary"
            press: () => root.close()
        }
    }
}
