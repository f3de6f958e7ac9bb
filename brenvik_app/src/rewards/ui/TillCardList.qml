import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Rewards

// The business's stamp cards with their rule and state, each opening the editor, and the button for a new
// card; a divider under them.
ColumnLayout {
    id: root
    property BusinessRewardsPageState page: null
    property var pages: null
    property string tenant: ""
    readonly property var words: root.page.words
    spacing: 10
    Layout.fillWidth: true

    function openEditor(cardId) {
        const editor = root.page.editorFor(cardId)
        if (editor && root.pages)
            root.pages.openHubPage("", editorPage, { "state": editor, "wording": root.page.wording,
                                                     "pages": root.pages }, 0, null, true)
    }

    Component {
        id: editorPage
        StampRuleEditor {}
    }
    Text {
        Layout.fillWidth: true
        text: root.words.yourCards || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(17)
    }
    Muted {
        objectName: "no-stamp-cards"
        visible: root.page.cardRows.length === 0
        Layout.fillWidth: true
        text: root.words.noCards || ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        size: 13
    }
    Repeater {
        model: root.page.cardRows
        delegate: Panel {
            required property var modelData
            objectName: "stamp-card-" + modelData.id
            Layout.fillWidth: true
            hInset: 0
            vInset: 0
            Tile {
                noDivider: true
                title: modelData.name
                subtitle: modelData.line
                trailing: Component {
                    Icon {
                        name: "edit"
                        size: 20
                        color: Theme.colors.inkMuted
                    }
                }
                tap: () => root.openEditor(modelData.id)
            }
        }
    }
    Btn {
        objectName: "new-stamp-card"
        label: root.page.cardRows.length > 0 ? (root.words.newCard || "") : (root.words.createCard || "")
        press: () => root.openEditor("")
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.colors.lineColor
    }
}
