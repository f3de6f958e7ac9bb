import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Skeleton
import Brenvik.SignIn

// The screen of the plans stage: the order-food link, the title and lines, then the catalogue as plan cards
// in two columns (the loading skeleton first, the failure in red when it could not be read). Everything it
// decides is in PlansScreenState.
BrandedScreen {
    id: root
    property QtObject session: null
    property QtObject appState: null
    readonly property alias screenState: plans
    objectName: "plans-screen"
    maxWidth: 760
    wording: plans.locale

    PlansScreenState {
        id: plans
        session: root.session
        appState: root.appState
        area: root
        locale: root.appState ? root.appState.locale : "en"
    }
    Component.onDestruction: plans.dispose()

    OrderFoodLink {
        anchors.left: parent ? parent.left : undefined
        back: true
        wording: plans.locale
    }
    Text {
        objectName: "plans-title"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: plans.locale !== "" ? plans.word("title") : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font: Theme.titleFont(28)
        Accessible.role: Accessible.Heading
    }
    Muted {
        objectName: "plans-tagline"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        size: 12.5
        text: plans.locale !== "" ? plans.word("tagline") : ""
    }
    Muted {
        objectName: "plans-line"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        size: 14
        text: plans.locale !== "" ? plans.word("line") : ""
    }
    Muted {
        objectName: "plans-fee"
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        size: 14
        text: plans.locale !== "" ? plans.word("fee") : ""
    }

    Skeleton {
        objectName: "plans-loading"
        visible: plans.loading
        width: parent ? parent.width : 0
        height: 240
        layout: Skeleton.List
        label: plans.locale !== "" ? plans.word("loading") : ""
    }
    Text {
        objectName: "plans-error"
        visible: !plans.loading && plans.loadError !== ""
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: plans.loadError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
    Grid {
        id: grid
        objectName: "plans-grid"
        visible: !plans.loading && plans.loadError === ""
        width: parent ? parent.width : 0
        columns: 2
        gap: 16

        Repeater {
            model: plans.cards
            delegate: PlanCard {
                required property var modelData
                // Laid out at its cell's width from the start, not once at its text's width first.
                width: grid.cellWidth
                card: modelData
                choose: modelData.choosable ? function() { plans.choose(modelData.code) } : null
            }
        }
    }
}
