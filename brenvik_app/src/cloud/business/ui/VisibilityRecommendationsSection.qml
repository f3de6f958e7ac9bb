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
    // The page's rows for the checks no recommendation covers.
    default property alias otherRows: others.data
    readonly property bool rtl: sectionState.wording === "fa" || sectionState.wording === "faDigits"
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
                RowLayout {
                    visible: card.modelData.fixed
                    Layout.fillWidth: true
                    spacing: 8
                    Words {
                        objectName: card.modelData.key + "-fixed"
                        Layout.fillWidth: false
                        line: card.modelData.fixedText
                        font.weight: Font.DemiBold
                        color: Theme.colors.greenInk
                    }
                    Item {
                        implicitWidth: historyButton.implicitWidth
                        implicitHeight: historyButton.implicitHeight
                        Btn {
                            id: historyButton
                            objectName: card.modelData.key + "-history"
                            kind: "ghost"
                            small: true
                            label: card.modelData.busy ? "" : card.modelData.historyLabel
                            enabled: !card.modelData.busy
                            press: () => sectionState.history(card.modelData.id)
                        }
                        Spinner {
                            anchors.centerIn: historyButton
                            visible: card.modelData.busy
                            size: 14
                        }
                    }
                }
                Words {
                    objectName: card.modelData.key + "-explanation"
                    visible: line !== ""
                    line: card.modelData.explanation
                    color: Theme.colors.inkMuted
                }
                Item {
                    visible: card.modelData.reopenShown
                    implicitWidth: reopenButton.implicitWidth
                    implicitHeight: reopenButton.implicitHeight
                    Btn {
                        id: reopenButton
                        objectName: card.modelData.key + "-reopen"
                        kind: "ghost"
                        small: true
                        label: card.modelData.busy ? "" : card.modelData.reopenLabel
                        enabled: !card.modelData.busy
                        press: () => sectionState.toggleStatus(card.modelData.id)
                    }
                    Spinner {
                        anchors.centerIn: reopenButton
                        visible: card.modelData.busy
                        size: 14
                    }
                }
                RowLayout {
                    visible: card.modelData.mainShown
                    spacing: 8
                    Item {
                        implicitWidth: mainButton.implicitWidth
                        implicitHeight: mainButton.implicitHeight
                        Btn {
                            id: mainButton
                            objectName: card.modelData.key + "-main"
                            kind: "primary"
                            readonly property bool ringShown: card.modelData.busy && !card.modelData.statusBusy
                            label: mainButton.ringShown ? "" : card.modelData.mainLabel
                            enabled: !card.modelData.busy
                            press: () => sectionState.act(card.modelData.id)
                        }
                        Spinner {
                            anchors.centerIn: mainButton
                            visible: mainButton.ringShown
                            size: 16
                            color: Theme.accent.accentText
                        }
                    }
                    Item {
                        implicitWidth: menuButton.implicitWidth
                        implicitHeight: menuButton.implicitHeight
                        Btn {
                            id: menuButton
                            objectName: card.modelData.key + "-more"
                            kind: "ghost"
                            small: true
                            iconName: card.modelData.statusBusy ? "" : "more_vert"
                            enabled: !card.modelData.busy
                            press: () => moreMenu.open()
                        }
                        HoverHandler {
                            id: moreHover
                        }
                        ToolTip {
                            visible: moreHover.hovered
                            text: card.modelData.moreLabel
                        }
                        Spinner {
                            anchors.centerIn: menuButton
                            visible: card.modelData.statusBusy
                            size: 14
                        }
                        Menu {
                            id: moreMenu
                            y: menuButton.height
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
        model: sectionState.openCards
        Card {}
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
    PanelFold {
        key: "visibility-recommendations-completed"
        visible: sectionState.completedCards.length > 0
        Layout.fillWidth: true
        title: sectionState.completedTitle
        ColumnLayout {
            spacing: 12
            Repeater {
                model: sectionState.completedCards
                Card {}
            }
        }
    }
    PanelFold {
        key: "visibility-recommendations-dismissed"
        visible: sectionState.dismissedCards.length > 0
        Layout.fillWidth: true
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
