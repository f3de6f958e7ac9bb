import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Calls
import Harlune.Ui.Knowledge

// The knowledge sources, newest first; `compact` is the assistant page's short form with add buttons and no
// row actions.
Section {
    id: root
    property var model: null
    property bool compact: false
    readonly property alias list: list
    readonly property var words: list.words
    objectName: "knowledge-list"
    title: list.title

    KnowledgeListModel {
        id: list
        model: root.model
        view: root
        compact: root.compact
    }
    Rows {
        id: sources
        model: root.model
        table: "knowledge"
        orderBy: "id DESC"
    }

    trailing: root.compact ? addButtons : null
    Component {
        id: addButtons
        Row {
            spacing: 8
            Btn {
                objectName: "knowledge-folder"
                visible: list.canAddFolders
                small: true
                iconName: "create_new_folder"
                label: root.words.folder
                press: () => list.addFolder()
            }
            Btn {
                objectName: "knowledge-files"
                small: true
                kind: "primary"
                iconName: "upload"
                label: root.words.files
                press: () => list.addFiles()
            }
        }
    }

    Item {
        // Room for the list while it is first read.
        visible: !sources.loaded && sources.count === 0
        implicitHeight: 60
    }
    EmptyState {
        objectName: "knowledge-empty"
        visible: sources.loaded && sources.count === 0
        icon: "menu_book"
        title: root.words.emptyTitle
        text: root.words.emptyText
    }
    Repeater {
        model: sources
        delegate: SourceRow {
            id: source
            required property var row
            required property int index
            objectName: "knowledge-source-" + source.row.id
            look: { list.revision; return list.look(source.row) }
            actions: !root.compact
            noDivider: source.index === sources.count - 1
            reindexLabel: root.words.reindex
            removeLabel: root.words.remove
            reindex: () => list.reindex(source.row.id)
            remove: () => list.remove(source.row)
        }
    }
}
