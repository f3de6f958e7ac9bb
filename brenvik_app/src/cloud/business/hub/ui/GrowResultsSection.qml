import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Hub

// "Results (last 30 days)": the customers and orders the business's own links brought, its loyalty figures,
// the confirmed money, the estimates, Brenvik's fee reductions and the service's notes.
GrowSection {
    id: root
    objectName: "grow-results"
    kind: "results"
    title: root.words.resultsTitle || ""

    // The keyed figures carry their key on their value.
    Component {
        id: repeatRate
        GrowFigureValue { objectName: "grow-repeat-rate"; text: root.keyed("grow-repeat-rate") }
    }
    Component {
        id: orders
        GrowFigureValue { objectName: "grow-orders"; text: root.keyed("grow-orders") }
    }
    Component {
        id: discounts
        GrowFigureValue { objectName: "grow-discounts"; text: root.keyed("grow-discounts") }
    }
    Component {
        id: net
        GrowFigureValue { objectName: "grow-net"; text: root.keyed("grow-net") }
    }

    function keyed(key) {
        const view = root.state.view
        if (!view)
            return ""
        for (const rows of [view.left, view.money]) {
            for (const row of rows) {
                if (row.key === key)
                    return row.value
            }
        }
        return ""
    }
    function figures(rows) {
        const views = {"grow-repeat-rate": repeatRate, "grow-orders": orders, "grow-discounts": discounts,
                       "grow-net": net}
        return (rows || []).map(row => row.key ? {"label": row.label, "view": views[row.key]} : row)
    }

    body: Component {
        ColumnLayout {
            id: results
            readonly property var view: root.state.view || ({})
            spacing: 0

            Muted {
                Layout.fillWidth: true
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                text: results.view.intro || ""
            }
            Grid {
                Layout.fillWidth: true
                Layout.topMargin: 10

                ColumnLayout {
                    spacing: 0
                    SectionLabel { Layout.fillWidth: true; text: results.view.broughtHeading || "" }
                    Figures { Layout.fillWidth: true; rows: root.figures(results.view.left) }
                    SectionLabel {
                        objectName: "grow-loyalty-heading"
                        visible: (results.view.loyalty || []).length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        text: results.view.loyaltyHeading || ""
                    }
                    Figures {
                        objectName: "grow-loyalty-figures"
                        visible: (results.view.loyalty || []).length > 0
                        Layout.fillWidth: true
                        rows: results.view.loyalty || []
                    }
                }
                ColumnLayout {
                    spacing: 0
                    SectionLabel { Layout.fillWidth: true; text: results.view.moneyHeading || "" }
                    Figures { Layout.fillWidth: true; rows: root.figures(results.view.money) }
                    SectionLabel {
                        objectName: "grow-estimates-heading"
                        visible: (results.view.estimates || []).length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        text: results.view.estimatesHeading || ""
                    }
                    Figures {
                        objectName: "grow-estimates-figures"
                        visible: (results.view.estimates || []).length > 0
                        Layout.fillWidth: true
                        rows: results.view.estimates || []
                    }
                }
            }
            Repeater {
                model: results.view.feeLines || []
                Muted {
                    required property var modelData
                    required property int index
                    objectName: "grow-fee-" + index
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    size: 12.5
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: modelData
                }
            }
            Item { implicitHeight: 10 }
            Repeater {
                model: results.view.notes || []
                Muted {
                    required property var modelData
                    required property int index
                    objectName: "grow-note-" + index
                    Layout.fillWidth: true
                    size: 13
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: modelData
                }
            }
        }
    }
}
