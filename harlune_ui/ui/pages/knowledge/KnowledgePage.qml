import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Knowledge

// The documents the assistant looks things up in: add folders and files, watch them being indexed, and try
// a question.
Item {
    id: root
    property var model: null
    readonly property alias page: page
    readonly property alias sources: sources
    readonly property var words: page.words
    objectName: "knowledge-page"
    implicitHeight: column.implicitHeight

    KnowledgePageModel {
        id: page
        model: root.model
        view: root
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 18

        PageHead {
            Layout.fillWidth: true
            title: root.words.title
            subtitle: root.words.subtitle
            Btn {
                objectName: "add-folder"
                visible: page.canAddFolders
                iconName: "create_new_folder"
                label: root.words.addFolder
                press: () => page.addFolder()
            }
            Btn {
                objectName: "add-files"
                kind: "primary"
                iconName: "upload"
                label: root.words.addFiles
                press: () => page.addFiles()
            }
        }

        Panel {
            objectName: "embed-note"
            Layout.fillWidth: true
            visible: page.embedNote !== ""
            borderColor: Theme.amber
            Muted {
                text: page.embedNote
            }
        }

        KnowledgeList {
            id: sources
            Layout.fillWidth: true
            model: root.model
            compact: false
        }

        Panel {
            objectName: "try-question"
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 12
                Text {
                    Layout.fillWidth: true
                    text: root.words.tryQuestion
                    textFormat: Text.PlainText
                    color: Theme.colors.ink
                    font.family: Theme.bricolage
                    font.pointSize: 17 * Theme.pt
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    LinesInput {
                        Layout.fillWidth: true
                        inputName: "question"
                        maxLines: 2
                        controller: page.question
                        placeholder: root.words.questionHint
                        accessibleName: root.words.tryQuestion
                        enter: () => page.search()
                    }
                    Btn {
                        objectName: "search"
                        kind: "primary"
                        iconName: "search"
                        label: root.words.search
                        press: () => page.search()
                    }
                }
                Muted {
                    objectName: "search-summary"
                    Layout.fillWidth: true
                    visible: page.searched
                    mono: true
                    text: page.resultsLine
                }
                Repeater {
                    model: page.searched ? page.hits : []
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "hit-" + index
                        Layout.fillWidth: true
                        implicitHeight: hitColumn.implicitHeight + 20
                        radius: 8
                        color: Theme.colors.pageBg
                        ColumnLayout {
                            id: hitColumn
                            x: 12
                            y: 10
                            width: parent.width - 24
                            spacing: 4
                            Muted {
                                objectName: "hit-label"
                                Layout.fillWidth: true
                                size: 11.5
                                mono: true
                                maximumLineCount: 1
                                text: modelData.label
                            }
                            Text {
                                objectName: "hit-text"
                                Layout.fillWidth: true
                                text: modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 13 * Theme.pt
                            }
                        }
                    }
                }
            }
        }
    }
}
