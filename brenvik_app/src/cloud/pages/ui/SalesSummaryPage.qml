import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Money

// The sales summary: the load error, a placeholder until the places arrive, the note for a business without
// places, the place chooser and the "Last week" panel with its figures, the service's summary and
// suggestions and the Monday e-mail switch. Everything it shows comes from the state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property SalesSummaryPageState model: SalesSummaryPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property var view: page.view
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        Line {
            objectName: "sales-error"
            visible: (root.view.error || "") !== ""
            text: root.view.error || ""
            color: Theme.colors.redInk
        }
        Skeleton {
            objectName: "sales-loading"
            visible: root.view.skeleton === true
            Layout.fillWidth: true
            Layout.preferredHeight: 288
            layout: Skeleton.Chart
        }
        Panel {
            objectName: "sales-no-place"
            visible: root.view.noPlace === true
            Layout.fillWidth: true
            Muted {
                text: root.view.noPlaceText || ""
                size: 13.5
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        ColumnLayout {
            visible: root.view.chooser === true
            Layout.fillWidth: true
            spacing: 6
            Line {
                text: root.view.placeLabel || ""
                font.weight: Font.DemiBold
            }
            Dropdown {
                objectName: "sales-place"
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                items: root.view.placeItems || []
                value: root.view.place || ""
                change: function(id) { page.choosePlace(id) }
            }
        }
        Panel {
            objectName: "sales-summary"
            visible: root.view.panel === true
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        Layout.fillWidth: true
                        text: root.view.heading || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font: Theme.titleFont(18)
                    }
                    Btn {
                        objectName: "insights-refresh"
                        kind: "ghost"
                        small: true
                        label: root.view.refreshLabel || ""
                        enabled: root.view.refreshEnabled === true
                        press: function() { page.refresh() }
                    }
                }
                Line {
                    objectName: "insights-error"
                    visible: (root.view.summaryError || "") !== ""
                    text: root.view.summaryError || ""
                    color: Theme.colors.redInk
                    font.pointSize: 12.5 * Theme.pt
                }
                Muted {
                    objectName: "insights-looking"
                    visible: root.view.looking === true
                    Layout.fillWidth: true
                    text: root.view.lookingText || ""
                    size: 13
                    horizontalAlignment: Text.AlignLeft
                }
                Flow {
                    objectName: "insights-figures"
                    visible: (root.view.figures || []).length > 0
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: root.view.figures || []
                        Rectangle {
                            id: tile
                            required property var modelData
                            width: Math.min(220, parent ? parent.width : 220)
                            implicitHeight: tileColumn.implicitHeight + 20
                            height: implicitHeight
                            radius: 8
                            color: Theme.colors.pageBg
                            border.width: 1
                            border.color: Theme.colors.lineColor
                            Column {
                                id: tileColumn
                                x: 12
                                y: 10
                                width: tile.width - 24
                                spacing: 4
                                Muted {
                                    width: parent.width
                                    text: tile.modelData.label
                                    size: 12.5
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Text {
                                    objectName: "figure-" + tile.modelData.key
                                    width: parent.width
                                    text: tile.modelData.value
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignLeft
                                    color: Theme.colors.ink
                                    font: Theme.titleFont(20)
                                }
                            }
                        }
                    }
                }
                Line {
                    objectName: "insights-summary"
                    visible: root.view.hasSummary === true
                    text: root.view.summaryText || ""
                }
                Repeater {
                    model: root.view.suggestions || []
                    Line {
                        required property var modelData
                        required property int index
                        objectName: "insights-suggestion-" + index
                        text: modelData
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.colors.lineColor
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Line {
                        text: root.view.emailLabel || ""
                    }
                    KitSwitch {
                        id: emailSwitch
                        objectName: "insights-email"
                        Layout.alignment: Qt.AlignVCenter
                        checked: root.view.emailEnabled === true
                        Accessible.name: root.view.emailLabel || ""
                        onToggled: {
                            page.emailMe(emailSwitch.checked, root)
                            // The state decides what shows, also when the change is put back.
                            emailSwitch.checked = Qt.binding(function() { return root.view.emailEnabled === true })
                        }
                    }
                }
            }
        }
    }
}
