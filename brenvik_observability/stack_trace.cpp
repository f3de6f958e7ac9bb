/*
 * Captures the raw return addresses of the calling thread, names them through the dynamic linker,
 * and turns the result into JSON. The JSON step writes only the members that hold a value.
 */
#include "brenvik_observability/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>

namespace brenvik {

StackTrace currentStack() {
    void* addresses[64] = {};
    const int count = backtrace(addresses, 64);
    StackTrace stack;
    // Entry 0 lies in this function and is skipped, so 64 addresses give at most 63 frames.
    for (int i = 1; i < count; ++i) {
        StackFrame frame;
        frame.instructionAddr = reinterpret_cast<quintptr>(addresses[i]);
        Dl_info info{};
        // An address without a known module still makes a frame, with the address alone.
        if (dladdr(addresses[i], &info)) {
            if (info.dli_fname)
                frame.filename = QString::fromLocal8Bit(info.dli_fname);
            if (info.dli_sname)
                frame.function = QString::fromLatin1(info.dli_sname);
        }
        stack.push_back(frame);
    }
    return stack;
}

Json stackTraceJson(const StackTrace& stack) {
    Json frames = Json::array();
    // Walked backwards because the two forms order frames oppositely.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        Json frame = Json::object();
        if (!it->function.isEmpty())
            frame["function"] = platform::toStdString(it->function);
        if (!it->filename.isEmpty())
            frame["filename"] = platform::toStdString(it->filename);
        if (it->lineno > 0)
            frame["lineno"] = it->lineno;
        // An address of 31 is written as "0x1f", the form that matchesHex accepts when the stack
        // is scrubbed.
        if (it->instructionAddr)
            frame["instruction_addr"] = "0x" + QString::number(it->instructionAddr, 16).toStdString();
        frame["platform"] = "native";
        frames.push_back(std::move(frame));
    }
    return Json{{"frames", std::move(frames)}};
}

} // namespace brenvik
