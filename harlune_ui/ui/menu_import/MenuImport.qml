import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// The menu import: the page chooser, the reading view or the review, after the draft's phase.
Item {
    id: root
    property MenuDraft draft: null
    property QtObject reading: null
    property QtObject model: null
    property string currency: "£"
    property bool showLarge: true
    property bool showAllergens: true
    property bool showPhoto: true
    readonly property alias state: importModel
    readonly property bool wide: root.width >= 760
    readonly property bool reviewing: root.draft !== null && root.draft.phase === MenuDraft.Review
    implicitHeight: content.implicitHeight

    MenuImportModel {
        id: importModel
        draft: root.draft
        reading: root.reading
        model: root.model
        view: root
        currency: root.currency
        showLarge: root.showLarge
        showAllergens: root.showAllergens
        showPhoto: root.showPhoto
    }

    ColumnLayout {
        id: content
        width: root.width
        height: root.reviewing ? root.height : implicitHeight
        spacing: 12

        Repeater {
            model: root.draft ? root.draft.problems : []
            delegate: Rectangle {
                required property string modelData
                objectName: "menu-problem"
                Layout.fillWidth: true
                implicitHeight: problemText.implicitHeight + 20
                radius: 8
                color: Theme.colors.redSoft
                Text {
                    id: problemText
                    anchors.fill: parent
                    anchors.margins: 10
                    text: parent.modelData
                    color: Theme.colors.redInk
                    font.family: Theme.plex
                    font.pointSize: 13 * Theme.pt
                    wrapMode: Text.Wrap
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: root.reviewing
            sourceComponent: !root.draft ? null
                           : root.draft.phase === MenuDraft.Review ? reviewView
                           : root.draft.phase === MenuDraft.Reading ? readingView : chooserView
        }
    }

    Component {
        id: chooserView
        MenuChooser { draft: root.draft; importState: importModel }
    }
    Component {
        id: readingView
        MenuReadingView { draft: root.draft; w: importModel.words }
    }
    Component {
        id: reviewView
        MenuReview { draft: root.draft; importState: importModel; wide: root.wide }
    }
}
