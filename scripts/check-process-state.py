#!/usr/bin/env python3
"""Lists mutable state that outlives a call outside the one place kept for it.

State of the program is handed from caller to callee; what the host's contract forces to be
process-wide lives in core/processwide.cpp. This check reads the C++ sources and reports every
namespace-scope variable, static data member and function-local static that is not const,
with its file and line, and exits 1 when it found any. It also reports every read of the
current session (ProcessWide::session()) outside the host's entry points, which find the
session there and hand it on; and every call of a forwarder (GetSetting, Dialogs::service(),
ErrorReporting::, ...) below engine/, batch/ or store/, or beyond a file's count in
scripts/forwarder-baseline.txt, which may only fall.

Usage: check-process-state.py [ROOT] [--allow PATH ...] [--baseline FILE] [--write-baseline]
"""

import argparse
import pathlib
import re
import sys

PRODUCT_DIRS = ["core", "engine", "batch", "addin", "ui", "store", "apps", "data"]
ALLOWED = {"core/processwide.cpp"}
# Where the current session may be read: the one place itself, the add-in's connection and
# ribbon callbacks (the host calls them with nothing of ours in hand), and the executables,
# which are the host and assemble the session.
SESSION_READERS = {"core/processwide.cpp", "addin/comaddin.cpp"}
SESSION_READER_DIRS = ("apps/",)
# Accessors that still hand the current session's parts to callers not yet given the session;
# each leaves this list with its last caller.
SESSION_FORWARDERS = {
    "core/componentregistry.cpp", "core/dialogservice.cpp", "core/dialogstate.cpp",
    "core/errorreporter.cpp", "core/registry.cpp",
    "core/securesessionholder.cpp", "core/settings.cpp", "core/settingsstore.cpp",
    "ui/help.cpp",
}
SESSION_READ = re.compile(r"\bProcessWide\s*::\s*session\s*\(")

# The accessors that reach the current session's parts for code not yet handed them. Code
# below these folders is handed what it uses and calls none of them.
FORWARDER_FREE_DIRS = ("engine/", "batch/", "store/")
FORWARDER_HOLDERS = ("Settings", "Dialogs", "SharedState", "ErrorReporting",
                     "SecureSessionHolder", "ComponentRegistry", "OpenForms", "HelpViewer",
                     "Registry", "ProcessWide")
FORWARDER = re.compile(
    r"\b(?:GetSetting|SaveSetting|GetBoolSetting|MarkFormVisible|IsFormVisible|MarkFormClosed|"
    r"CloseAllForms|ResetAllForms)\b"
    r"|\bSettings\s*::\s*(?:store|useStore)\b"
    r"|\bDialogs\s*::\s*(?:service|set)\b"
    r"|\bSharedState\s*::\s*dialog\b"
    r"|\bLoadingGuard\s+\w+\s*;"
    r"|\bErrorReporting\s*::"
    r"|\bSecureSessionHolder\s*::"
    r"|\bComponentRegistry\s*::\s*instance\b"
    r"|\bOpenForms\s*::"
    r"|\bHelpViewer\s*::"
    r"|\bRegistry\s*::\s*(?:source|setSource)\b"
    r"|\bRegRead\s*\(\s*RegistryRoot\b")
# A name given to a holder or a forwarder would hide its calls from the count.
ALIAS = re.compile(
    r"\b(?:using|typedef)\b[^;]*\b(?:" + "|".join(FORWARDER_HOLDERS) +
    r"|GetSetting|SaveSetting|GetBoolSetting)\b"
    r"|\bnamespace\s+\w+\s*=")
# Where the forwarders are defined: their own bodies are not calls.
FORWARDER_HOMES = {
    "core/settings.h", "core/settings.cpp", "core/dialogservice.h", "core/dialogservice.cpp",
    "core/dialogstate.h", "core/dialogstate.cpp", "core/errorreporter.h",
    "core/errorreporter.cpp", "core/securesessionholder.h", "core/securesessionholder.cpp",
    "core/componentregistry.h", "core/componentregistry.cpp", "core/registry.h",
    "core/registry.cpp", "ui/help.h", "ui/help.cpp", "core/processwide.h",
    "core/processwide.cpp",
}
BASELINE = "scripts/forwarder-baseline.txt"  # below ROOT
SUFFIXES = {".cpp", ".h", ".cc", ".hpp"}

IMMUTABLE = re.compile(r"\b(constexpr|consteval|constinit\s+const|const)\b")
DECLARATION_ONLY = re.compile(
    r"^\s*(using|typedef|template|friend|static_assert|extern|namespace|class|struct|union|"
    r"enum|return|Q_[A-Z_]+|QT_[A-Z_]+)\b")
GLOBAL_STATIC_MACRO = re.compile(r"\bQ_(GLOBAL_STATIC|APPLICATION_STATIC)\b")


def blank_comments_and_literals(text):
    """Replaces comments and the insides of string and character literals with spaces,
    keeping line breaks, so that positions still give the right line."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + len(m.group(0)))
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_preprocessor(text):
    return re.sub(r"(?m)^\s*#.*(\\\n.*)*$", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def declarator_head(statement):
    """The part of a declaration before its initializer."""
    depth = 0
    for k, ch in enumerate(statement):
        if ch in "<":
            depth += 1
        elif ch in ">":
            depth -= 1
        elif ch in "={" and depth <= 0:
            return statement[:k]
    return statement


def without_template_arguments(text):
    previous = None
    while previous != text:
        previous = text
        text = re.sub(r"<[^<>]*>", "<>", text)
    return text


def is_mutable_variable(statement, in_function=False):
    s = statement.strip()
    if not s or DECLARATION_ONLY.match(s):
        return False
    head = declarator_head(s)
    if in_function:
        # `static Type name(arguments);` in a body constructs a variable.
        head = re.sub(r"\(.*$", "", head, flags=re.S)
    if "(" in head or "operator" in head:
        return False  # a function, or a macro that declares something
    # Only a const of the declared type itself counts, not one in its template arguments.
    if IMMUTABLE.search(without_template_arguments(head)):
        return False
    # A variable has a type and a name at least.
    return re.search(r"[\w>&*]\s+[*&]*\s*\w+(\s*\[[^\]]*\])*\s*$", head) is not None


class Scope:
    NAMESPACE, CLASS, BLOCK, INIT = range(4)


def scan(text):
    """Yields (line, kind, statement) for each finding in one file's text."""
    text = strip_preprocessor(blank_comments_and_literals(text))
    stack = []
    start = 0  # where the statement at the current level began
    held = ""  # text of a statement whose brace initializer was skipped
    held_at = 0  # where that statement began

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    def at_namespace_scope():
        return all(s == Scope.NAMESPACE for s in stack)

    def inside_function():
        return any(s == Scope.BLOCK for s in stack)

    for m in GLOBAL_STATIC_MACRO.finditer(text):
        yield line_of(m.start()), "process-wide macro", text[m.start():text.find(")", m.start()) + 1]

    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            header = held + text[start:i]
            if header.count("(") > header.count(")"):
                # A braced value inside parentheses (a default argument, a call's argument)
                # opens no scope.
                depth = 0
                while i < len(text):
                    depth += {"{": 1, "}": -1}.get(text[i], 0)
                    if depth == 0:
                        break
                    i += 1
                i += 1
                continue
            if stack and stack[-1] in (Scope.BLOCK, Scope.INIT):
                kind = stack[-1] if stack[-1] == Scope.INIT else Scope.BLOCK
                # A static's braced initializer inside a function is still a static.
                if stack[-1] == Scope.BLOCK and re.match(r"^\s*(static|thread_local)\b", header) \
                        and (declarator_head(header) != header
                             or not re.search(r"[)]\s*$", header.strip())):
                    kind = Scope.INIT
            elif re.match(r"^\s*(inline\s+)?namespace\b[\w\s:]*$", header) or \
                    re.match(r'^\s*extern\s*""\s*$', header):
                kind = Scope.NAMESPACE
            elif re.search(r"\b(class|struct|union|enum)\b", header) and "(" not in header \
                    and "=" not in header:
                kind = Scope.CLASS
            elif "(" in declarator_head(header) or "operator" in header:
                kind = Scope.BLOCK
            else:
                kind = Scope.INIT
            stack.append(kind)
            if kind == Scope.INIT:
                if not held:
                    held_at = start + len(header) - len(header.lstrip())
                held = header + "{"
            else:
                held = ""
            start = i + 1
        elif c == "}":
            kind = stack.pop() if stack else Scope.NAMESPACE
            if kind == Scope.INIT:
                # The statement goes on after its initializer: `Type name{...};`
                start = i + 1
                held = held + "}"
                if stack and stack[-1] == Scope.INIT:
                    pass
            else:
                start = i + 1
                held = ""
        elif c == ";":
            if stack and stack[-1] == Scope.INIT:
                pass  # a statement inside an initializer (a lambda's body)
            else:
                statement = held + text[start:i]
                first = re.sub(r"^\s+", "", statement)
                pos = held_at if held else start + len(statement) - len(statement.lstrip())
                if inside_function():
                    if re.match(r"^(static|thread_local)\b", first) and is_mutable_variable(
                            re.sub(r"^(static|thread_local)\s+", "", first), in_function=True):
                        yield line_of(pos), "function-local static", first
                elif stack and stack[-1] == Scope.CLASS:
                    if re.match(r"^(inline\s+)?(static|thread_local)\b", first) and \
                            is_mutable_variable(re.sub(r"^(inline\s+)?(static|thread_local)\s+(inline\s+)?", "", first)):
                        yield line_of(pos), "static data member", first
                elif at_namespace_scope():
                    body = re.sub(r"^(inline\s+|static\s+|thread_local\s+)+", "", first)
                    if is_mutable_variable(body):
                        yield line_of(pos), "namespace-scope variable", first
                held = ""
                start = i + 1
        i += 1


def session_reads(text):
    """The lines that read the current session."""
    clean = blank_comments_and_literals(text)
    return [clean.count("\n", 0, m.start()) + 1 for m in SESSION_READ.finditer(clean)]


def forwarder_lines(text):
    """The lines that call a forwarder or alias one."""
    clean = strip_preprocessor(blank_comments_and_literals(text))
    lines = []
    for pattern in (FORWARDER, ALIAS):
        lines += [clean.count("\n", 0, m.start()) + 1 for m in pattern.finditer(clean)]
    return sorted(set(lines))


def read_baseline(path):
    baseline = {}
    if path.is_file():
        for line in path.read_text(encoding="utf-8").splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                name, count = line.rsplit(None, 1)
                baseline[name] = int(count)
    return baseline


def write_baseline(path, counts):
    lines = ["# Lines per file that still reach the current session through a forwarder.",
             "# A count may only fall; scripts/check-process-state.py --write-baseline writes",
             "# this file anew after calls were replaced by what the code is handed."]
    lines += [f"{name} {count}" for name, count in sorted(counts.items()) if count]
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def check_forwarders(counts, baseline):
    problems = []
    for name in sorted(set(counts) | set(baseline)):
        count, allowed = counts.get(name, 0), baseline.get(name, 0)
        if count and name.startswith(FORWARDER_FREE_DIRS):
            problems.append(f"{name}: {count} line(s) reach the current session through a "
                            f"forwarder; code below {', '.join(FORWARDER_FREE_DIRS)} is handed "
                            f"what it uses")
        elif count > allowed:
            problems.append(f"{name}: {count} line(s) reach the current session through a "
                            f"forwarder, more than the {allowed} of the baseline; hand the part "
                            f"in instead")
        elif count < allowed:
            problems.append(f"{name}: {count} forwarder line(s), fewer than the {allowed} of the "
                            f"baseline; lower it with --write-baseline")
    return problems


def may_read_session(relative):
    return (relative in SESSION_READERS or relative in SESSION_FORWARDERS
            or relative.startswith(SESSION_READER_DIRS))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--allow", action="append", default=[],
                        help="a further file (relative to ROOT) that may hold such state")
    parser.add_argument("--baseline", type=pathlib.Path,
                        help="the per-file counts of forwarder calls that may only fall "
                             f"(default: ROOT/{BASELINE})")
    parser.add_argument("--write-baseline", action="store_true",
                        help="write the current counts as the baseline, then check")
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    baseline = args.baseline or root / BASELINE
    allowed = ALLOWED | set(args.allow)
    findings = []
    reads = []
    forwarder_counts = {}
    for folder in PRODUCT_DIRS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            if not may_read_session(relative):
                for line in session_reads(text):
                    reads.append(f"{relative}:{line}: reads the current session")
            if relative not in FORWARDER_HOMES:
                forwarder_counts[relative] = len(forwarder_lines(text))
            if relative in allowed:
                continue
            for line, kind, statement in scan(text):
                findings.append(f"{relative}:{line}: {kind}: {' '.join(statement.split())[:100]}")
    if args.write_baseline:
        write_baseline(baseline, {name: count for name, count in forwarder_counts.items()
                                       if not name.startswith(FORWARDER_FREE_DIRS)})
    forwarders = check_forwarders(forwarder_counts, read_baseline(baseline))
    for finding in findings + reads + forwarders:
        print(finding)
    if findings:
        print(f"{len(findings)} piece(s) of mutable process-wide state outside "
              f"{', '.join(sorted(ALLOWED))}; pass them in instead", file=sys.stderr)
    if reads:
        print(f"{len(reads)} read(s) of the current session outside the host's entry points; "
              f"hand the session (or the part needed) in instead", file=sys.stderr)
    if forwarders:
        print(f"{len(forwarders)} file(s) differ from the forwarder baseline {baseline}",
              file=sys.stderr)
    return 1 if findings or reads or forwarders else 0


if __name__ == "__main__":
    sys.exit(main())
