import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Dishes
import Brenvik.Hub

// The points or stamps programme's form. It closes its hub page after a save.
ColumnLayout {
    id: root
    property var hubPage: null
    property var model: null
    // The programme's object as JSON text, and the currency of the offers answer.
    property string loyalty: "{}"
    property string currency: "£"
    property string wording: "en"
    readonly property alias editorState: editor
    readonly property var view: editor.view
    spacing: 14
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    LoyaltyEditorState {
        id: editor
        wording: root.wording
        loyalty: root.loyalty
        currency: root.currency
        engine: root.model
        onCloseRequested: if (root.hubPage) root.hubPage.close()
    }

    component Problem: Text {
        Layout.fillWidth: true
        Layout.topMargin: 4
        visible: text !== ""
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 12 * Theme.pt
    }
    component NumberInput: TextInputField {
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignLeft
    }

    SwitchRow {
        objectName: "loyalty-on"
        Layout.fillWidth: true
        label: root.view.onLabel || ""
        value: editor.on
        change: v => editor.on = v
    }
    Field {
        visible: editor.on
        Layout.fillWidth: true
        Layout.topMargin: -4
        label: root.view.rewardLabel || ""
        Dropdown {
            objectName: "loyalty-reward"
            Layout.fillWidth: true
            items: root.view.rewards || []
            value: editor.reward
            change: v => editor.reward = v
        }
    }
    Field {
        visible: root.view.showPoints === true
        Layout.fillWidth: true
        label: root.view.earnLabel || ""
        NumberInput {
            objectName: "loyalty-earn"
            text: editor.earn
            onTextEdited: editor.earn = text
        }
        Problem { objectName: "loyalty-earn-problem"; text: root.view.earnProblem || "" }
    }
    Field {
        visible: root.view.showPoints === true
        Layout.fillWidth: true
        label: root.view.pointsLabel || ""
        NumberInput {
            objectName: "loyalty-points"
            text: editor.points
            onTextEdited: editor.points = text
        }
        Problem { objectName: "loyalty-points-problem"; text: root.view.pointsProblem || "" }
    }
    Field {
        visible: root.view.showPoints === true
        Layout.fillWidth: true
        label: root.view.worthLabel || ""
        NumberInput {
            objectName: "loyalty-worth"
            text: editor.worth
            onTextEdited: editor.worth = text
        }
        Problem { objectName: "loyalty-worth-problem"; text: root.view.worthProblem || "" }
    }
    Field {
        visible: root.view.showStamps === true
        Layout.fillWidth: true
        label: root.view.stampsLabel || ""
        NumberInput {
            objectName: "loyalty-stamps"
            text: editor.stamps
            onTextEdited: editor.stamps = text
        }
        Problem { objectName: "loyalty-stamps-problem"; text: root.view.stampsProblem || "" }
    }
    ColumnLayout {
        visible: root.view.showStamps === true
        Layout.fillWidth: true
        spacing: 8
        Text {
            objectName: "loyalty-menu-error"
            visible: (root.view.menuError || "") !== ""
            Layout.fillWidth: true
            text: root.view.menuError || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "loyalty-menu-retry"
            visible: (root.view.menuError || "") !== ""
            kind: "ghost"
            small: true
            iconName: "refresh"
            label: root.view.retryMenu || ""
            press: () => editor.retryMenu()
        }
        Skeleton {
            visible: root.view.menuState === "loading" && (root.view.menuError || "") === ""
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            layout: Skeleton.List
        }
        DishPicker {
            objectName: "loyalty-dishes"
            visible: root.view.menuState === "ready"
            Layout.fillWidth: true
            title: root.view.pickerTitle || ""
            dishes: root.view.dishes || []
            labels: root.view.pickerLabels || ({})
            selected: editor.items
            currency: root.currency
            keyPrefix: "stamp-dish"
            wording: root.wording
            change: s => editor.items = s
        }
    }
    Field {
        visible: editor.on
        Layout.fillWidth: true
        label: root.view.expiryLabel || ""
        hint: root.view.expiryNote || ""
        NumberInput {
            objectName: "loyalty-expiry"
            text: editor.expiry
            onTextEdited: editor.expiry = text
        }
        Problem { objectName: "loyalty-expiry-problem"; text: root.view.expiryProblem || "" }
    }
    Problem {
        objectName: "loyalty-save-error"
        Layout.topMargin: 2
        font.pointSize: 13 * Theme.pt
        text: root.view.saveError || ""
    }
    Btn {
        objectName: "loyalty-save"
        Layout.alignment: Qt.AlignRight
        enabled: root.view.saving !== true
        kind: "primary"
        iconName: "check"
        label: root.view.saveLabel || ""
        press: () => editor.save()
    }
}
