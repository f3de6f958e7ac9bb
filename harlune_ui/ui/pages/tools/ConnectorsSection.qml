import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Tools

// Ready-made connectors to outside services, grouped, each with its connect button or "Added".
ColumnLayout {
    id: root
    property var model: null
    objectName: "connectors-section"
    spacing: 0

    ConnectorsSectionModel {
        id: section
        model: root.model
    }

    Text {
        objectName: "connectors-heading"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        text: section.heading
        color: Theme.colors.ink
        font: Theme.titleFont(20)
        wrapMode: Text.Wrap
    }
    Muted {
        objectName: "connectors-intro"
        Layout.fillWidth: true
        Layout.topMargin: 4
        horizontalAlignment: Text.AlignLeft
        size: 13
        text: section.intro
    }
    Repeater {
        model: section.groups
        delegate: ColumnLayout {
            id: group
            required property var modelData
            Layout.fillWidth: true
            Layout.topMargin: 18
            spacing: 8
            Eyebrow {
                objectName: "connector-group"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: group.modelData.group
            }
            Grid {
                Layout.fillWidth: true
                columns: 3
                gap: 12
                Repeater {
                    // Not a cell of the grid itself: only its cards are.
                    visible: false
                    model: group.modelData.cards
                    delegate: ConnectorCard {
                        required property var modelData
                        card: modelData
                        addedLabel: section.addedLabel
                        connect: () => section.connectCard(modelData.id, root)
                    }
                }
            }
        }
    }
}
