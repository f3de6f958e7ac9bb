/*
 * Keeps one process-wide TransferAsks in a function-local static, built empty on first use, then
 * swapped whole or read by reference.
 */
#include "brenvik_app/src/cloud/pages/transfer/transfer_asks.h"

#include <utility>

namespace brenvik {

namespace {
TransferAsks& installed() {
    static TransferAsks asks;
    return asks;
}
} // namespace

TransferAsks setTransferAsks(TransferAsks asks) {
    return std::exchange(installed(), std::move(asks));
}

const TransferAsks& transferAsks() {
    return installed();
}

} // namespace brenvik
