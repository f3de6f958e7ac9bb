import QtQuick
import Brenvik.Gates

// The root's gate for an account whose business terms are missing or out of date.
AgreeScreen {
    kind: "terms"
}
