import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Ui.Calls
import Harlune.Ui.Lines

// The business's phone lines: how each is connected and who takes its calls.
ColumnLayout {
    id: root
    property var model: null
    objectName: "lines-page"
    spacing: 0

    LinesPageModel {
        id: pageModel
        model: root.model
    }
    Rows {
        id: headRows
        model: root.model
        table: "lines"
    }
    Rows {
        id: lineRows
        model: root.model
        table: "lines"
    }

    PageHead {
        Layout.fillWidth: true
        title: pageModel.words.title
        subtitle: pageModel.headText
        Btn {
            objectName: "forward-landline"
            label: pageModel.words.forward
            iconName: "phone_forwarded"
            press: () => pageModel.forwardLandline(root, headRows)
        }
        Btn {
            objectName: "add-line"
            label: pageModel.words.add
            iconName: "add"
            kind: "primary"
            press: () => pageModel.addLine(root)
        }
    }
    Section {
        Layout.fillWidth: true
        title: pageModel.words.yourLines
        EmptyState {
            objectName: "lines-empty"
            visible: lineRows.loaded && lineRows.count === 0
            Layout.fillWidth: true
            icon: "dns"
            title: pageModel.words.emptyTitle
            text: pageModel.emptyText
            action: Component {
                Btn {
                    objectName: "empty-add-line"
                    label: pageModel.words.add
                    iconName: "add"
                    kind: "primary"
                    press: () => pageModel.addLine(root)
                }
            }
        }
        Repeater {
            model: lineRows
            LineTile {
                required property var row
                required property int index
                Layout.fillWidth: true
                model: root.model
                page: pageModel
                line: row
                last: index === lineRows.count - 1
            }
        }
    }
    Item { implicitHeight: 16 }
    Slot {
        Layout.fillWidth: true
        key: "lines.phones"
        model: root.model
    }
    Item { implicitHeight: 16 }
    Panel {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: pageModel.words.worksToday
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.Bold
            }
            Muted {
                objectName: "works-today"
                Layout.fillWidth: true
                text: pageModel.words.worksTodayText
            }
        }
    }
}
