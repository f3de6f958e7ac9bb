import QtQuick
import QtQuick.Shapes
import Harlune.Ui.Theme
import Harlune.Ui

// An indeterminate progress ring.
Item {
    id: root
    property real size: 18
    property real stroke: 2
    property color color: Theme.colors.ink
    implicitWidth: root.size
    implicitHeight: root.size

    Shape {
        anchors.fill: parent
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: (root.size - root.stroke) / 2
                radiusY: (root.size - root.stroke) / 2
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
}
