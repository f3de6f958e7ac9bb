import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages

// The dishes that still lack allergy facts, diets or a picture; each opens the dish editor, and the list
// loads again after a save so a fixed dish leaves it.
ColumnLayout {
    id: root
    objectName: "needs-fixing"
    property var hubPage: null
    property var pages: null
    property var model: null
    property string wording: "en"
    property string address: ""
    readonly property alias screenState: screen
    readonly property var view: screen.view
    readonly property var dishes: root.view ? screen.dishesToFix() : []
    spacing: 12
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    MenuScreenState {
        id: screen
        engine: root.model
        wording: root.wording
        address: root.address
    }
    Component.onCompleted: if (!root.model) screen.load()

    function w(english) {
        return root.view ? screen.word(english) : ""
    }
    function openEditor(dishId) {
        if (!root.pages || !root.view.loaded)
            return
        editorOpener.open(root.pages, {
            "model": root.model,
            "wording": root.wording,
            "address": root.address,
            "menuJson": screen.menuJson(),
            "dishJson": screen.dishJson(dishId)
        }, saved => { if (saved) screen.load() })
    }
    DishEditorOpener {
        id: editorOpener
        screen: root
    }

    Text {
        objectName: "fix-error"
        visible: (root.view.error || "") !== ""
        Layout.fillWidth: true
        text: root.view.error || ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    Skeleton {
        visible: root.view.loading === true
        Layout.fillWidth: true
        Layout.preferredHeight: 288
        layout: Skeleton.List
    }
    EmptyState {
        objectName: "nothing-to-fix"
        visible: root.view.loaded === true && root.dishes.length === 0
        Layout.fillWidth: true
        icon: "check_circle"
        title: root.w("Nothing to fix")
        text: root.w("Every dish has its allergy info, diets and a picture.")
    }
    MenuGapsBanner {
        visible: root.dishes.length > 0
        Layout.fillWidth: true
        headline: root.view.gapsHeadline || ""
        detail: root.view.gapsDetail || ""
        fixLabel: root.w("Fix them")
        onFix: () => root.openEditor(root.dishes[0].id)
    }
    Panel {
        visible: root.dishes.length > 0
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 0
            Repeater {
                model: root.dishes
                delegate: Tile {
                    required property var modelData
                    required property int index
                    objectName: "fix-" + modelData.id
                    Layout.fillWidth: true
                    title: modelData.title
                    subtitle: modelData.gaps
                    noDivider: index === root.dishes.length - 1
                    leading: Component { DishThumb { size: 40; source: modelData.photo } }
                    trailing: Component { Icon { name: "arrow_forward"; size: 20; color: Theme.colors.inkMuted } }
                    tap: () => root.openEditor(modelData.id)
                }
            }
        }
    }
}
