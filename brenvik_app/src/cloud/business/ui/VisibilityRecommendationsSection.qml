import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.BusinessPages
import Brenvik.Views

// "Things to fix" of the visibility page: the heading and count, the open recommendations with their main
// button, the page's own rows (placed inside this section), and the completed and dismissed ones folded.
// The page gives the report's lists; the state runs every action.
ColumnLayout {
    id: root
    objectName: "visibility-recommendations"
    property alias section: sectionState
    property alias session: sectionState.session
    property alias wording: sectionState.wording
    property alias tenant: sectionState.tenant
    property alias siteId: sectionState.siteId
    property alias recommendations: sectionState.recommendations
    property alias menuItems: sectionState.menuItems
    property alias otherOpenCount: sectionState.otherOpenCount
    // How many of the page's rows there are: the items placed here, unless the page says (a repeater).
    property alias otherRowCount: sectionState.otherRowCount
    // The page's rows for the checks no recommendation covers.
    default property alias otherRows: others.data
    readonly property bool rtl: sectionState.wording === "fa" || sectionState.wording === "faDigits"
    // A long report would hold the page back: the open cards are made five to a frame, the first five with
    // the page's first frame; the page's rows under them come once every card is made.
    readonly property int perFrame: 5
    readonly property int cardFrames: Math.ceil(sectionState.openCards.length / root.perFrame)
    readonly property int framesMade: 1 + root.cardStaging.drawn
    readonly property bool staged: root.cardStaging.waiting
    // The completed and dismissed folds lie under every open card: made with the last of the first cards, then
    // kept (so a fold stays open while its cards come and go).
    property bool foldsMade: false
    onStagedChanged: root.foldsMade = root.foldsMade || !root.staged
    Component.onCompleted: root.foldsMade = !root.staged
    readonly property FrameStaging cardStaging: FrameStaging {
        view: root
        frames: root.cardFrames - 1
    }
    spacing: 12
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    VisibilityRecommendationsState {
        id: sectionState
        context: root
        otherRowCount: others.children.length
    }
    // A line of the section; in Persian a right-to-left mark first, so that a line starting with Latin
    // letters (a service's title, "QR") still reads right to left.
    component Words: Text {
        property string line: ""
        text: (root.rtl && line !== "" ? "\u200F" : "") + line
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13 * Theme.pt
    }

    // A button whose label gives way to a ring while its action runs. The ring, and whatever else a card
    // shows only now and then, is made when it is shown: a long report has dozens of cards.
    component BusyButton: Item {
        id: busy
        property alias button: button
        property bool spinning: false
        property real ringSize: 14
        property color ringColor: Theme.colors.ink
        implicitWidth: button.implicitWidth
        implicitHeight: button.implicitHeight
        Btn {
            id: button
        }
        Loader {
            anchors.centerIn: button
            active: busy.spinning
            sourceComponent: Spinner {
                size: busy.ringSize
                color: busy.ringColor
            }
        }
    }

    component Card: Rectangle {
        id: card
        required property var modelData
        objectName: card.modelData.key
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 28
        radius: 10
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.lineColor
        RowLayout {
            id: body
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12
            Icon {
                Layout.alignment: Qt.AlignTop
                objectName: card.modelData.key + "-icon-" + card.modelData.icon
                name: card.modelData.icon === "fixed" ? "check_circle"
                    : card.modelData.icon === "dismissed" ? "help" : "error"
                color: card.modelData.icon === "fixed" ? Theme.colors.greenInk
                    : card.modelData.icon === "dismissed" ? Theme.colors.inkMuted : Theme.colors.amberInk
                size: 22
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Words {
                    objectName: card.modelData.key + "-title"
                    line: card.modelData.title
                    font.weight: Font.DemiBold
                    font.pointSize: 14 * Theme.pt
                }
                Words {
                    objectName: card.modelData.key + "-status"
                    visible: line !== ""
                    line: card.modelData.statusText
                    font.weight: Font.DemiBold
                    color: card.modelData.dismissed ? Theme.colors.inkMuted : Theme.colors.amberInk
                }
                Loader {
                    active: card.modelData.fixed === true
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: RowLayout {
                        spacing: 8
                        Words {
                            objectName: card.modelData.key + "-fixed"
                            Layout.fillWidth: false
                            line: card.modelData.fixedText
                            font.weight: Font.DemiBold
                            color: Theme.colors.greenInk
                        }
                        BusyButton {
                            button.objectName: card.modelData.key + "-history"
                            button.kind: "ghost"
                            button.small: true
                            button.label: card.modelData.busy ? "" : card.modelData.historyLabel
                            button.enabled: !card.modelData.busy
                            button.press: () => sectionState.history(card.modelData.id)
                            spinning: card.modelData.busy
                        }
                    }
                }
                Words {
                    objectName: card.modelData.key + "-explanation"
                    visible: line !== ""
                    line: card.modelData.explanation
                    color: Theme.colors.inkMuted
                }
                Loader {
                    active: card.modelData.reopenShown === true
                    visible: active
                    sourceComponent: BusyButton {
                        button.objectName: card.modelData.key + "-reopen"
                        button.kind: "ghost"
                        button.small: true
                        button.label: card.modelData.busy ? "" : card.modelData.reopenLabel
                        button.enabled: !card.modelData.busy
                        button.press: () => sectionState.toggleStatus(card.modelData.id)
                        spinning: card.modelData.busy
                    }
                }
                RowLayout {
                    visible: card.modelData.mainShown
                    spacing: 8
                    BusyButton {
                        id: main
                        button.objectName: card.modelData.key + "-main"
                        button.kind: "primary"
                        button.label: main.spinning ? "" : card.modelData.mainLabel
                        button.enabled: !card.modelData.busy
                        button.press: () => sectionState.act(card.modelData.id)
                        spinning: card.modelData.busy && !card.modelData.statusBusy
                        ringSize: 16
                        ringColor: Theme.accent.accentText
                    }
                    BusyButton {
                        id: more
                        button.objectName: card.modelData.key + "-more"
                        button.kind: "ghost"
                        button.small: true
                        button.iconName: card.modelData.statusBusy ? "" : "more_vert"
                        button.enabled: !card.modelData.busy
                        button.press: () => {
                            moreMenu.active = true
                            moreMenu.item.open()
                        }
                        spinning: card.modelData.statusBusy === true
                        HoverHandler {
                            id: moreHover
                        }
                        Loader {
                            active: moreHover.hovered
                            sourceComponent: ToolTip {
                                parent: more
                                visible: true
                                text: card.modelData.moreLabel
                            }
                        }
                        Loader {
                            id: moreMenu
                            active: false
                            sourceComponent: Menu {
                                parent: more
                                y: more.height
                                MenuItem {
                                    objectName: card.modelData.key + "-dismiss"
                                    text: card.modelData.dismissLabel
                                    onTriggered: sectionState.toggleStatus(card.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Text {
        objectName: "visibility-recommendations-heading"
        Layout.fillWidth: true
        text: sectionState.heading
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(18)
    }
    Words {
        objectName: "visibility-recommendations-count"
        line: sectionState.countLine
        color: Theme.colors.inkMuted
    }
    Words {
        objectName: "visibility-recommendations-error"
        visible: line !== ""
        line: sectionState.error
        color: Theme.colors.redInk
    }
    Repeater {
        model: root.cardFrames
        delegate: ColumnLayout {
            id: cardsOfFrame
            required property int index
            readonly property bool made: cardsOfFrame.index < root.framesMade
            visible: cardsOfFrame.made
            Layout.fillWidth: true
            spacing: root.spacing
            Repeater {
                model: cardsOfFrame.made
                       ? sectionState.openCards.slice(cardsOfFrame.index * root.perFrame,
                                                      (cardsOfFrame.index + 1) * root.perFrame)
                       : []
                Card {}
            }
        }
    }
    ColumnLayout {
        id: others
        Layout.fillWidth: true
        visible: children.length > 0
        spacing: 12
    }
    Words {
        objectName: "visibility-recommendations-empty"
        visible: sectionState.emptyShown
        line: sectionState.emptyText
        color: Theme.colors.inkMuted
    }
    Loader {
        active: root.foldsMade
        visible: sectionState.completedCards.length > 0
        Layout.fillWidth: true
        sourceComponent: PanelFold {
            key: "visibility-recommendations-completed"
            title: sectionState.completedTitle
            ColumnLayout {
                spacing: 12
                Repeater {
                    model: sectionState.completedCards
                    Card {}
                }
            }
        }
    }
    Loader {
        active: root.foldsMade
        visible: sectionState.dismissedCards.length > 0
        Layout.fillWidth: true
        sourceComponent: PanelFold {
            key: "visibility-recommendations-dismissed"
            title: sectionState.dismissedTitle
            ColumnLayout {
                spacing: 12
                Repeater {
                    model: sectionState.dismissedCards
                    Card {}
                }
            }
        }
    }
}
