import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Money

// The Transactions tab: the month's website takings over a lazy list of its payments, then "Show more" and,
// for the owner, the platform's statement. Everything it shows comes from the page state.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property TransactionsPageState model: TransactionsPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property var view: page.view
    readonly property var words: page.words
    readonly property bool rtl: root.wording !== "en"
    readonly property bool narrow: root.width < 600
    // The list scrolls itself: as tall as the window, so that inside a scrolling page it needs no second
    // scroll to reach its end.
    implicitHeight: Math.max(480, root.Window.window ? root.Window.window.height : 800)
    LayoutMirroring.enabled: root.rtl
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
    }

    ListView {
        id: list
        objectName: "tx-list"
        anchors.fill: parent
        clip: true
        model: page.rows
        reuseItems: true
        cacheBuffer: 400

        header: ColumnLayout {
            width: list.width
            spacing: 10

            Line {
                objectName: "tx-title"
                text: root.words.title || ""
                font: Theme.titleFont(24)
            }
            Muted {
                Layout.fillWidth: true
                size: 13.5
                wrapMode: Text.Wrap
                text: root.words.subtitle || ""
            }
            Line {
                objectName: "tx-error"
                visible: (root.view.error || "") !== ""
                text: root.view.error || ""
                color: Theme.colors.redInk
            }
            ColumnLayout {
                objectName: "tx-website"
                Layout.fillWidth: true
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    Line {
                        text: root.narrow ? (root.words.panelTitleNarrow || "") : (root.words.panelTitle || "")
                        font: Theme.titleFont(18)
                    }
                    Btn {
                        objectName: "tx-prev"
                        small: true
                        iconName: root.rtl ? "arrow_forward" : "arrow_back"
                        Accessible.name: root.words.monthBefore || ""
                        ToolTip.text: root.words.monthBefore || ""
                        ToolTip.visible: hovered
                        enabled: root.view.canBack === true
                        press: () => page.shiftMonth(-1)
                    }
                    Text {
                        objectName: "tx-month"
                        text: root.view.month || ""
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.colors.ink
                        Layout.minimumWidth: 120
                    }
                    Btn {
                        objectName: "tx-next"
                        small: true
                        iconName: root.rtl ? "arrow_back" : "arrow_forward"
                        Accessible.name: root.words.monthAfter || ""
                        ToolTip.text: root.words.monthAfter || ""
                        ToolTip.visible: hovered
                        enabled: root.view.canForward === true
                        press: () => page.shiftMonth(1)
                    }
                }
                Skeleton {
                    objectName: "tx-loading"
                    visible: root.view.placeholder === true
                    Layout.fillWidth: true
                    Layout.preferredHeight: 288
                    layout: Skeleton.Orders
                    label: root.words.loading || ""
                }
                ColumnLayout {
                    objectName: "tx-summary"
                    visible: root.view.hasSummary === true
                    Layout.fillWidth: true
                    spacing: 10
                    Pill {
                        objectName: "tx-mode"
                        visible: (root.view.mode || "") !== ""
                        label: root.view.mode || ""
                        tone: "neutral"
                    }
                    TransactionsStats {
                        Layout.fillWidth: true
                        boxes: [{ key: "tx-net", label: root.words.net || "", value: root.view.net || "" }]
                    }
                    TransactionsStats {
                        Layout.fillWidth: true
                        boxes: root.view.stats || []
                    }
                    Line {
                        objectName: "tx-owed"
                        visible: text !== ""
                        text: root.view.owed || ""
                        font.bold: true
                    }
                    ColumnLayout {
                        visible: root.view.hasFeeScope === true
                        Layout.fillWidth: true
                        spacing: 4
                        MouseArea {
                            objectName: "tx-fee-details"
                            Layout.fillWidth: true
                            implicitHeight: foldRow.implicitHeight
                            onClicked: page.toggleFees()
                            RowLayout {
                                id: foldRow
                                anchors.fill: parent
                                Line {
                                    text: root.words.howFees || ""
                                    font.bold: true
                                }
                                Icon {
                                    name: page.feesOpen ? "expand_less" : "expand"
                                    size: 18
                                }
                            }
                        }
                        ColumnLayout {
                            objectName: "tx-fee-scope"
                            visible: page.feesOpen
                            Layout.fillWidth: true
                            Repeater {
                                model: root.view.feeScope ? root.view.feeScope.rows : []
                                ColumnLayout {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Line {
                                        text: modelData.component
                                        font.bold: true
                                    }
                                    Muted {
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        text: modelData.line
                                    }
                                }
                            }
                            Muted {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: root.view.feeScope ? root.view.feeScope.payment || "" : ""
                            }
                            Muted {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: root.view.feeScope ? root.view.feeScope.staffNotice || "" : ""
                            }
                        }
                    }
                    Repeater {
                        model: root.view.basis || []
                        Muted {
                            required property var modelData
                            objectName: modelData.key
                            Layout.fillWidth: true
                            size: 13
                            wrapMode: Text.Wrap
                            text: modelData.text
                        }
                    }
                    ColumnLayout {
                        visible: (root.view.charges || []).length > 0
                        Layout.fillWidth: true
                        spacing: 4
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.colors.lineColor
                        }
                        Line {
                            text: root.words.costsPassedOn || ""
                            font.bold: true
                        }
                        Muted {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: root.words.costsNote || ""
                        }
                        Repeater {
                            model: root.view.charges || []
                            Muted {
                                required property var modelData
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: modelData
                            }
                        }
                    }
                    ColumnLayout {
                        visible: (root.view.minimumLine || "") !== ""
                        Layout.fillWidth: true
                        Line {
                            objectName: "tx-minimum"
                            text: root.view.minimumLine || ""
                            font.bold: true
                        }
                        Muted {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: root.words.minimumNote || ""
                        }
                    }
                    Muted {
                        objectName: "tx-empty"
                        visible: root.view.noRows === true
                        size: 14
                        text: root.words.noPayments || ""
                    }
                }
            }
        }

        delegate: TransactionsRow {
            width: list.width
        }

        footer: ColumnLayout {
            width: list.width
            spacing: 10
            Btn {
                objectName: "tx-more"
                visible: root.view.hasSummary === true && root.view.hasMore === true
                label: root.view.loadingMore === true ? (root.words.loadingMore || "") : (root.words.showMore || "")
                enabled: root.view.loadingMore !== true
                press: () => page.more()
            }
            Muted {
                visible: root.view.hasSummary === true
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: root.words.payoutsNote || ""
            }
            TransactionsStatement {
                objectName: "tx-brenvik"
                visible: root.view.owner === true
                Layout.fillWidth: true
                view: root.view
                words: root.words
                pageState: page
            }
        }
    }
}
