# The usage report of a chosen period: figures, AI purposes and calls.
list(APPEND money_qml UsageReportSection.qml)
