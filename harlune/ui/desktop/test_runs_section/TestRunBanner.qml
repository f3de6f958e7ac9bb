import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Desk.TestRuns

// The home page's line of progress while a batch of test calls runs; "Watch" opens them on the Calls page.
Item {
    id: root
    property QtObject model: null
    readonly property alias banner: vm
    objectName: "test-run-banner"
    implicitWidth: vm.shown ? card.implicitWidth : 0
    implicitHeight: vm.shown ? card.implicitHeight : 0

    TestRunBannerModel {
        id: vm
        model: root.model
    }

    Panel {
        id: card
        objectName: "test-run-banner-card"
        visible: vm.shown
        width: root.width
        borderColor: Theme.colors.blueInk
        RowLayout {
            spacing: 12
            Spinner {
                size: 16
                color: Theme.colors.blueInk
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "test-run-banner-headline"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: vm.headline
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.pointSize: 14 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Muted {
                    objectName: "test-run-banner-now"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: vm.nowText
                    maximumLineCount: 2
                }
            }
            Btn {
                objectName: "test-run-banner-watch"
                kind: "primary"
                label: "Watch"
                press: () => vm.watch()
            }
        }
    }
}
