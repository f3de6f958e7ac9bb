#!/usr/bin/env python3
"""Refuses the coroutine forms that g++ 12 miscompiles or QCoro cannot await soundly (docs/coroutines.md gives
each rule and its fix).

Usage: check_coroutine_patterns.py ROOT [FILE...]: checks FILEs (relative to ROOT), or every .cpp and .h
under ROOT outside build folders. Prints each finding as "file:line: rule: text" and exits 1 when there is
one.
"""
import os
import re
import sys

CONTROL_WORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype"}
QUALIFIER = re.compile(r"(\bconst|\bvolatile|\bnoexcept|\boverride|\bfinal|\bmutable|&)\s*$")
TRAILING_RETURN = re.compile(r"\)\s*->[^;{}()=]*$")


LITERAL_OR_COMMENT = re.compile(
    r"//[^\n]*|/\*.*?\*/|(?<![\w])R\"([^(\s]{0,16})\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'",
    re.DOTALL)


def blank(match):
    text = match.group(0)
    if text.startswith(("//", "/*")):
        return re.sub(r"[^\n]", " ", text)
    return '""' + re.sub(r"[^\n]", " ", text[2:])


def strip_code(text):
    """Comments, string and character literals blanked (raw strings too), line breaks kept."""
    return LITERAL_OR_COMMENT.sub(blank, text)


def function_bodies(code):
    """(start, end) offsets of every function and lambda body: blocks opened after a parameter list or a
    lambda's capture list, not after if/for/while/switch/catch."""
    bodies, stack = [], []
    for index, char in enumerate(code):
        if char == "{":
            stack.append((index, opens_function(code, index)))
        elif char == "}" and stack:
            start, is_function = stack.pop()
            if is_function:
                bodies.append((start, index))
    return bodies


def opens_function(code, brace):
    before = code[max(0, brace - 300):brace].rstrip()
    while (qualifier := QUALIFIER.search(before)):
        before = before[:qualifier.start()].rstrip()
    if (arrow := TRAILING_RETURN.search(before)):
        before = before[:arrow.start() + 1]
    if before.endswith("]"):
        return True
    if not before.endswith(")"):
        return False
    depth, i = 0, len(before) - 1
    while i >= 0:
        if before[i] == ")":
            depth += 1
        elif before[i] == "(":
            depth -= 1
            if depth == 0:
                break
        i -= 1
    word = re.search(r"([\w\]]+)\s*$", before[:i])
    return bool(word) and word.group(1) not in CONTROL_WORDS


def own_text(code, body, bodies):
    """The body's text with the bodies nested in it blanked: a lambda's code is its own."""
    start, end = body
    text = list(code[start + 1:end])
    for other in bodies:
        if other != body and start < other[0] and other[1] < end:
            for k in range(other[0] - start, other[1] - start):
                if text[k] != "\n":
                    text[k] = " "
    return "".join(text)


def statements(text):
    """(offset, statement) pairs split at ';', '{' and '}'."""
    begin = 0
    for match in re.finditer(r"[;{}]", text):
        yield begin, text[begin:match.start() + 1]
        begin = match.end()


AWAIT = re.compile(r"\bco_(await|return|yield)\b")
LAMBDA_IN_AWAIT = re.compile(r"\bco_(await|return|yield)\b[^;]*\[[^\]\[;]*\]\s*(\(|\{|mutable)")
BRACED_ARGUMENT = re.compile(r"\bco_await\b[^;]*[(,]\s*\{\s*[^}\s]")
TEMPORARY_AWAITER = re.compile(r"\bco_await\s+[A-Za-z_][\w:]*(<[^;]*>)?\s*\{")
TIMER_TIMEOUT = re.compile(r"\bqCoro\s*\([^;]*&\s*QTimer\s*::\s*timeout\b")
MEMBER_RETURNED = re.compile(r"\bco_return\s+(_\w+|this\s*->\s*\w+)\s*;")
MEMBER = re.compile(r"^_\w+$")


def operand_end(statement, start, stop_at_colon):
    """Where the operand starting at `start` ends: at a ',', ';' or closing bracket of its own level, or
    (for the middle operand) at a lone ':'. Returns (end, ended_at_colon)."""
    depth, i = 0, start
    while i < len(statement):
        c = statement[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and c in ",;":
            break
        elif depth == 0 and c == ":" and stop_at_colon:
            if statement[i:i + 2] == "::":
                i += 2
                continue
            return i, True
        i += 1
    return i, False


def conditional_branches(statement):
    """(then, else) texts of each conditional expression in a statement."""
    for question in re.finditer(r"\?", statement):
        colon, found = operand_end(statement, question.end(), True)
        if not found:
            continue
        end, _ = operand_end(statement, colon + 1, False)
        yield statement[question.end():colon].strip(), statement[colon + 1:end].strip()


def mixes_member_and_made_value(statement):
    """A member on one side and a value made by a call on the other: the temporary g++ 12 ends early."""
    for then, otherwise in conditional_branches(statement):
        for member, made in ((then, otherwise), (otherwise, then)):
            if MEMBER.match(member) and "(" in made:
                return True
    return False


RULES = [
    ("a lambda inside a co_await expression (g++ 12 destroys it twice)", LAMBDA_IN_AWAIT),
    ("a braced list inside a co_await expression (g++ 12 destroys the temporary twice)", BRACED_ARGUMENT),
    ("a temporary awaiter (g++ 12 frees it twice): name it first", TEMPORARY_AWAITER),
    ("co_return of a member (QCoro moves from it): copy it into a local first", MEMBER_RETURNED),
    ("QCoro awaiting QTimer::timeout (it binds the private signal's hidden argument through a null reference): "
     "wait on a platform::Wakeup the timer wakes", TIMER_TIMEOUT),
]
CONDITIONAL_RULE = ("a conditional expression choosing between a member and a made value in a coroutine "
                    "(g++ 12 ends its temporary too early): choose with an if")
AWAIT_IN_CONDITIONAL = "a co_await inside a conditional expression (g++ 12 corrupts its temporaries)"


def check_text(text):
    """Findings as (line, rule, statement) for one file's text."""
    if "co_" not in text:
        return []
    code = strip_code(text)
    findings = []

    def line_of(offset):
        return code.count("\n", 0, offset) + 1

    for rule, pattern in RULES:
        for match in pattern.finditer(code):
            findings.append((line_of(match.start()), rule))
    bodies = function_bodies(code)
    for body in bodies:
        own = own_text(code, body, bodies)
        if not AWAIT.search(own):
            continue
        for offset, statement in statements(own):
            if "?" not in statement:
                continue
            where = line_of(body[0] + 1 + offset + len(statement) - len(statement.lstrip()))
            if mixes_member_and_made_value(statement):
                findings.append((where, CONDITIONAL_RULE))
            elif re.search(r"\?[^;]*\bco_await\b", statement):
                findings.append((where, AWAIT_IN_CONDITIONAL))
    lines = text.split("\n")
    return sorted({(line, rule, lines[line - 1].strip()) for line, rule in findings})


def sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith("build") and d not in ("node_modules", ".cache", ".git"))
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(folder, name), root)


def main(argv):
    root = argv[1]
    files = argv[2:] or list(sources(root))
    found = 0
    for relative in files:
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as handle:
            for line, rule, text in check_text(handle.read()):
                print(f"{relative}:{line}: {rule}: {text}")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
