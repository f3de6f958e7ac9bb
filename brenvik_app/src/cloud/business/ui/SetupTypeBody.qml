import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages

// The type step: the business types (when more than one is offered), the kinds of the chosen type and the
// ways of serving customers; a type not ready yet offers "Tell me when it’s ready".
ColumnLayout {
    id: root
    property var flowState: null
    readonly property alias bodyState: body
    readonly property var words: body.words
    readonly property int columns: width >= 520 ? 3 : 2
    readonly property real tileWidth: (width - (columns - 1) * 10) / columns
    spacing: 14

    SetupTypeBodyState {
        id: body
        flow: root.flowState
    }

    component Heading: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.ink
        font.family: Theme.plex
        font.bold: true
        font.pointSize: 16 * Theme.pt
    }
    component Grid: Flow {
        Layout.fillWidth: true
        spacing: 10
    }

    Skeleton {
        objectName: "business-type-loading"
        visible: body.state === "loading"
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        layout: Skeleton.List
        label: root.words.loading || ""
    }
    ColumnLayout {
        visible: body.state === "failed"
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "business-type-failed"
            Layout.fillWidth: true
            text: body.error
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "business-type-retry"
            kind: "normal"
            small: true
            label: root.words.tryAgain || ""
            press: () => body.retry()
        }
    }

    Grid {
        visible: body.showTypes
        Repeater {
            model: body.showTypes ? body.typeTiles : []
            SetupChoice {
                required property var modelData
                objectName: "business-type-" + modelData.id
                width: root.tileWidth
                icon: modelData.icon
                label: modelData.label
                note: modelData.note
                selected: modelData.selected
                press: () => body.chooseType(modelData.id)
            }
        }
    }

    ColumnLayout {
        visible: body.comingSoon
        Layout.fillWidth: true
        spacing: 8
        Heading { text: body.soonTitle }
        Muted {
            Layout.fillWidth: true
            text: root.words.soonLine || ""
            size: 13
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "business-type-asked"
            visible: body.asked
            Layout.fillWidth: true
            text: root.words.asked || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.greenInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Btn {
            objectName: "business-type-tell-me"
            visible: !body.asked
            Layout.alignment: Qt.AlignLeft
            kind: "normal"
            small: true
            iconName: "notifications_active"
            label: root.words.tellMe || ""
            enabled: !body.asking
            press: () => body.tellMe()
        }
    }

    Heading {
        visible: body.showKinds && body.showTypes
        text: root.words.closest || ""
    }
    Grid {
        visible: body.showKinds
        Repeater {
            model: body.kindTiles
            SetupChoice {
                required property var modelData
                objectName: "kind-" + modelData.id
                width: root.tileWidth
                icon: modelData.icon
                label: modelData.label
                selected: modelData.selected
                press: () => body.chooseKind(modelData.id)
            }
        }
    }

    ColumnLayout {
        visible: body.featureRows.length > 0
        Layout.fillWidth: true
        spacing: 8
        Heading { text: root.words.offer || "" }
        Muted {
            Layout.fillWidth: true
            text: root.words.offerLine || ""
            size: 13
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: body.featureRows
            DetailsToggle {
                required property var modelData
                objectName: "feature-" + modelData.id
                Layout.fillWidth: true
                icon: modelData.id === "delivery" ? "local_shipping"
                    : modelData.id === "booking" ? "event" : "takeout_dining"
                title: modelData.title
                line: modelData.line
                value: modelData.on
                change: on => body.setFeature(modelData.id, on)
            }
        }
    }

    Text {
        objectName: "setup-body-error"
        visible: body.hasError && body.state !== "failed"
        Layout.fillWidth: true
        Layout.topMargin: 10
        text: body.error
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        color: Theme.colors.redInk
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }
}
