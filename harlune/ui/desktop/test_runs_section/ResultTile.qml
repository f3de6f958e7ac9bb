import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui

// One graded scenario in the results list: passed or failed, the app and intent, the caller's first words
// or what failed, and which agents answered which caller.
Tile {
    id: root
    property var result: ({})
    objectName: "test-runs-tile"
    title: root.result.title || ""
    subtitle: root.result.subtitle || ""
    leading: Component {
        LogoBox {
            Icon {
                objectName: "test-runs-verdict"
                anchors.centerIn: parent
                name: root.result.passed ? "check_circle_outline" : "error"
                size: 19
                color: root.result.passed ? Theme.colors.greenInk : Theme.colors.redInk
            }
        }
    }
    trailing: Component {
        ColumnLayout {
            spacing: 4
            Pill {
                objectName: "test-runs-tile-pill"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 260
                tone: "neutral"
                label: root.result.pill || ""
            }
            Muted {
                objectName: "test-runs-tile-meta"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 260
                mono: true
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignRight
                text: root.result.meta || ""
            }
        }
    }
}
