import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.MenuImport

// The review of the dishes read: the summary, the actions, and a head and rows per category.
ColumnLayout {
    id: root
    property MenuDraft draft: null
    property MenuImportModel importState: null
    property bool wide: true
    readonly property MenuReviewModel review: root.importState ? root.importState.review : null
    readonly property var w: root.importState ? root.importState.words : ({})
    spacing: 10

    Rectangle {
        Layout.fillWidth: true
        radius: 8
        color: root.draft && root.draft.approved ? Theme.colors.greenSoft : Theme.colors.amberSoft
        implicitHeight: summaryRow.implicitHeight + 20
        RowLayout {
            id: summaryRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10
            Icon {
                name: root.draft && root.draft.approved ? "check_circle" : "receipt_long"
                color: root.draft && root.draft.approved ? Theme.colors.greenInk : Theme.colors.amberInk
            }
            Text {
                objectName: "menu-summary"
                Layout.fillWidth: true
                text: (root.draft ? root.draft.summary : "") + ". " + ((root.draft && root.draft.approved ? root.w.approved : root.w.checkEach) || "")
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Btn {
            objectName: "menu-more-pages"
            label: root.w.readMorePages || ""
            small: true
            iconName: "camera"
            press: function() { root.draft.setPhase(MenuDraft.Choose) }
        }
        Btn {
            objectName: "menu-add-category"
            label: root.w.addCategory || ""
            kind: "ghost"
            small: true
            iconName: "add"
            press: function() { categoryDialog.open() }
        }
        Btn {
            objectName: "menu-unpriced"
            visible: root.review !== null && root.review.unpriced > 0
            label: (root.w.onlyUnpriced || "").arg(root.review ? root.review.unpriced : 0)
            small: true
            kind: root.review && root.review.onlyUnpriced ? "primary" : "normal"
            checkable: true
            checked: root.review ? root.review.onlyUnpriced : false
            press: function() { root.review.onlyUnpriced = !root.review.onlyUnpriced }
        }
    }

    RowLayout {
        objectName: "menu-columns"
        visible: root.wide
        Layout.fillWidth: true
        Layout.leftMargin: root.importState && root.importState.showPhoto ? 116 : 44
        Layout.rightMargin: 44
        spacing: 8
        component Head: Text {
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 12 * Theme.pt
            font.weight: Font.DemiBold
        }
        Head { text: root.w.headDish || ""; Layout.fillWidth: true; Layout.preferredWidth: 3 }
        Head { text: root.w.headDescription || ""; Layout.fillWidth: true; Layout.preferredWidth: 4 }
        Head { text: root.w.headPrice || ""; Layout.fillWidth: true; Layout.preferredWidth: 2 }
        Head { text: root.w.headLarge || ""; visible: root.importState ? root.importState.showLarge : false; Layout.fillWidth: true; Layout.preferredWidth: 2 }
        Head { text: root.w.headDiet || ""; Layout.fillWidth: true; Layout.preferredWidth: 3 }
        Head { text: root.w.headAllergens || ""; visible: root.importState ? root.importState.showAllergens : false; Layout.fillWidth: true; Layout.preferredWidth: 3 }
    }

    ListView {
        id: rows
        objectName: "menu-rows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 200
        clip: true
        spacing: 0
        reuseItems: true
        model: root.review
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: Loader {
            id: rowLoader
            required property int index
            required property var model
            width: rows.width
            sourceComponent: rowLoader.model.kind === "head" ? headRow : dishRow
            Component {
                id: headRow
                CategoryHead { row: rowLoader.index; entry: rowLoader.model; review: root.review }
            }
            Component {
                id: dishRow
                DishRow {
                    row: rowLoader.index
                    entry: rowLoader.model
                    review: root.review
                    importState: root.importState
                    wide: root.wide
                }
            }
        }
    }

    Text {
        objectName: "menu-blocked"
        visible: root.draft !== null && !root.draft.approved && root.draft.problem !== ""
        Layout.fillWidth: true
        text: root.draft ? root.draft.problem : ""
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
        wrapMode: Text.Wrap
    }

    Popup {
        id: categoryDialog
        objectName: "menu-category-dialog"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        anchors.centerIn: parent
        width: Math.min(380, parent ? parent.width - 32 : 380)
        padding: 20
        onOpened: { categoryName.text = ""; categoryName.forceActiveFocus() }
        function finish(add) {
            if (add)
                root.importState.addCategory(categoryName.text)
            categoryDialog.close()
        }
        background: Rectangle { color: Theme.colors.surface; radius: 12; border.color: Theme.colors.lineColor }
        contentItem: ColumnLayout {
            spacing: 14
            Text {
                text: root.w.newCategoryTitle || ""
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 17 * Theme.pt
                font.weight: Font.Bold
            }
            TextInputField {
                id: categoryName
                objectName: "menu-category-name"
                Layout.fillWidth: true
                placeholderText: root.w.newCategoryHint || ""
                inputMethodHints: Qt.ImhPreferUppercase
                onAccepted: categoryDialog.finish(true)
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Btn { objectName: "menu-category-cancel"; label: root.w.cancel || ""; kind: "ghost"; press: function() { categoryDialog.finish(false) } }
                Btn { objectName: "menu-category-add"; label: root.w.add || ""; kind: "primary"; press: function() { categoryDialog.finish(true) } }
            }
        }
    }
}
