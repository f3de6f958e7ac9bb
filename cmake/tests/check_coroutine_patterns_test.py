#!/usr/bin/env python3
"""The coroutine check refuses each miscompiled form once and lets the sound forms beside it pass."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from check_coroutine_patterns import check_text  # noqa: E402

CASES = [
    # (name, code, rule words the one finding must hold, or None when it must pass)
    ("lambda in an await", "Task<int> f() { co_await run([x] { return x; }); }", "a lambda"),
    ("lambda over lines", "Task<int> f() {\n co_return co_await g(a,\n [this](int n) { use(n); });\n}",
     "a lambda"),
    ("named lambda", "Task<int> f() { auto work = [x] { return x; };\n co_await run(std::move(work)); }", None),
    ("braced list argument", "Task<void> f() { co_await send(to, {a, b}); }", "a braced list"),
    ("empty braces", "Task<void> f() { co_await send(to, {}); }", None),
    ("braces in a raw string", 'Task<void> f() { co_await add(R"({"n":1})", 1); }', None),
    ("temporary awaiter", "Task<void> f() { co_await detail::Signal::Awaiter{before}; }", "a temporary awaiter"),
    ("named awaiter", "Task<void> f() { Awaiter waiting{before};\n co_await waiting; }", None),
    ("member returned", "Task<QString> f() { co_return _answer; }", "co_return of a member"),
    ("member through this", "Task<QString> f() { co_return this->answer; }", "co_return of a member"),
    ("local returned", "Task<QString> f() { QString answer = _answer;\n co_return answer; }", None),
    ("member or made value", "Task<void> f() {\n auto store = _store ? _store : make();\n co_await store->save(); }",
     "a conditional expression"),
    ("made value or member", "Task<void> f() {\n QString l = auto_ ? QStringLiteral(\"auto\") : _language;\n"
     " co_await hear(l); }", "a conditional expression"),
    ("the same outside a coroutine", "void f() { auto store = _store ? _store : make(); use(store); }", None),
    ("in a lambda beside the coroutine",
     "Task<void> f() { auto pick = [this] { return _s ? _s : make(); };\n co_await g(); }", None),
    ("scalars chosen", "Task<void> f() { const int offset = more ? _count : 0;\n co_await load(offset); }", None),
    ("await in a conditional", "Task<void> f() { auto v = known ? co_await look() : fallback;\n use(v); }",
     "a co_await inside a conditional"),
    ("QCoro on a timer's timeout", "Task<void> f() { co_await qCoro(&gate, &QTimer::timeout, 8s); }",
     "QTimer::timeout"),
    ("timer awaiter named first", "Task<void> f() { auto fired = qCoro(timer,\n &QTimer::timeout);\n"
     " co_await std::move(fired); }", "QTimer::timeout"),
    ("a timeout connected to a wake-up",
     "Task<void> f() { QObject::connect(&t, &QTimer::timeout, &w, &Wakeup::wake);\n co_await w.wait(); }", None),
    ("QCoro on a public signal", "Task<void> f() { co_await qCoro(&watch, &HostWatch::finished); }", None),
    ("in a comment", "Task<void> f() {\n // co_return _answer;\n co_return; }", None),
    ("in a string", "Task<void> f() { log(\"co_return _answer;\");\n co_return; }", None),
    ("if block is not a function", "Task<void> f() { if (x) { auto s = _s ? _s : make(); }\n co_await g(); }",
     "a conditional expression"),
]


def main():
    failed = 0
    for name, code, expected in CASES:
        found = check_text(code)
        if expected is None:
            ok = not found
        else:
            ok = len(found) == 1 and expected in found[0][1]
        if not ok:
            failed += 1
            print(f"FAIL {name}: expected {expected!r}, found {found!r}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
