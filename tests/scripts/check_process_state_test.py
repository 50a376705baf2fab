"""The process-state check finds what it must and leaves alone what is not state."""

import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-process-state.py"
_script_module = importlib.util.spec_from_file_location("check_process_state", SCRIPT)
check = importlib.util.module_from_spec(_script_module)
_script_module.loader.exec_module(check)


def findings(source):
    return [(line, kind) for line, kind, _ in check.scan(textwrap.dedent(source))]


class FindsState(unittest.TestCase):
    CASES = [
        ("namespace-scope counter", "namespace a {\nint counter = 0;\n}\n",
         [(2, "namespace-scope variable")]),
        ("anonymous namespace pointer", "namespace {\nFoo *gCurrent;\n}\n",
         [(2, "namespace-scope variable")]),
        ("braced global", "namespace a {\nstd::map<int, int> table{{1, 2}};\n}\n",
         [(2, "namespace-scope variable")]),
        ("global of a const template argument",
         "std::shared_ptr<const Source> source;\n", [(1, "namespace-scope variable")]),
        ("function static", "Foo &foo()\n{\n    static Foo foo;\n    return foo;\n}\n",
         [(3, "function-local static")]),
        ("function static built from arguments",
         "Names &names()\n{\n    static Names names(registry());\n    return names;\n}\n",
         [(3, "function-local static")]),
        ("function static lambda", "H &h()\n{\n    static H h = [](int x) {\n        use(x);\n"
         "    };\n    return h;\n}\n", [(3, "function-local static")]),
        ("static data member", "class A\n{\n    static int sCount;\n};\n",
         [(3, "static data member")]),
        ("Qt's global static", "Q_GLOBAL_STATIC(Foo, foo)\n", [(1, "process-wide macro")]),
        ("thread-local", "void f()\n{\n    thread_local int calls = 0;\n}\n",
         [(3, "function-local static")]),
    ]

    def test_finds_planted_state(self):
        for name, source, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(findings(source), expected)


class LeavesAlone(unittest.TestCase):
    CASES = [
        ("constants", "namespace a {\nconstexpr int Max = 3;\nconst QString Name = x;\n"
         "static const QStringList scopes{a, b};\ninline constexpr QStringView V = u;\n}\n"),
        ("function declarations", "namespace a {\nQString name(const QString &x);\n"
         "static void helper();\nint x();\n}\n"),
        ("static member functions", "class A\n{\npublic:\n    static A &instance();\n"
         "    static constexpr int Max = 2;\n    [[nodiscard]] static QString text(int x);\n"
         "    int mCount = 0;\n};\n"),
        ("const function static", "void f()\n{\n    static const QStringList words{a, b};\n"
         "    static constexpr int N = 3;\n    int local = 0;\n}\n"),
        ("text that only looks like state",
         "// static int commented = 0;\nconst char *t = \"static int inString = 0;\";\n"
         "void f() { auto s = R\"(static int raw;)\"; }\n"),
        ("declarations without storage", "namespace a {\nusing Foo = int;\nextern int elsewhere;\n"
         "class Fwd;\nenum class E { A, B };\nQ_LOGGING_CATEGORY(lc, \"x\")\n}\n"),
        ("locals and lambdas in functions", "void f()\n{\n    auto g = [](int x) { return x; };\n"
         "    if (g(1)) {\n        int y = 0;\n    }\n}\n"),
        ("braced default arguments", "namespace a {\nint sync(Session &s, const QString &n = {},\n"
         "         QList<int> *out = {});\nvoid g(Options o = {1, 2});\n}\n"),
    ]

    def test_reports_nothing(self):
        for name, source in self.CASES:
            with self.subTest(name):
                self.assertEqual(findings(source), [])


class CommandLine(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True,
                              text=True, check=False)

    def test_fails_on_a_planted_global_and_names_it(self):
        with tempfile.TemporaryDirectory() as root:
            (pathlib.Path(root) / "engine").mkdir()
            (pathlib.Path(root) / "engine" / "salutation.cpp").write_text(
                "namespace quillmend {\nnamespace {\nQString gLastAnswer;\n}\n}\n")
            result = self.run_check(root)
            self.assertEqual(result.returncode, 1)
            self.assertIn("engine/salutation.cpp:3: namespace-scope variable", result.stdout)

    def test_allows_the_one_place_only(self):
        with tempfile.TemporaryDirectory() as root:
            core = pathlib.Path(root) / "core"
            core.mkdir()
            (core / "processwide.cpp").write_text("namespace {\nSession *gInstalled = nullptr;\n}\n")
            self.assertEqual(self.run_check(root).returncode, 0)
            (core / "session.cpp").write_text("namespace {\nSession *gInstalled = nullptr;\n}\n")
            self.assertEqual(self.run_check(root).returncode, 1)

    def test_reads_of_the_current_session_only_at_entry_points(self):
        read = "void f()\n{\n    auto &s = ProcessWide::session();\n}\n"
        with tempfile.TemporaryDirectory() as root:
            for folder in ("engine", "addin", "apps/quillmend"):
                (pathlib.Path(root) / folder).mkdir(parents=True)
            (pathlib.Path(root) / "addin" / "comaddin.cpp").write_text(read)
            (pathlib.Path(root) / "apps" / "quillmend" / "main.cpp").write_text(read)
            (pathlib.Path(root) / "engine" / "notes.cpp").write_text(
                "// ProcessWide::session() is not read here\nconst char *t = "
                "\"ProcessWide::session()\";\n")
            self.assertEqual(self.run_check(root).returncode, 0)
            (pathlib.Path(root) / "engine" / "salutation.cpp").write_text(read)
            result = self.run_check(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout.strip(),
                             "engine/salutation.cpp:3: reads the current session")

    def test_forwarders_none_below_the_handed_layers_and_never_more_elsewhere(self):
        call = "void f()\n{\n    const bool on = GetBoolSetting(Key::CheckBoxIgnore);\n}\n"
        cases = [
            # name, file, source, baseline, the line expected (None: passes)
            ("the engine calls a settings forwarder", "engine/salutation.cpp", call, "",
             "engine/salutation.cpp: 1 line(s) reach the current session"),
            ("a batch file finds the dialogs", "batch/run.cpp",
             "void f()\n{\n    Dialogs::service().messageBox(r);\n}\n", "",
             "batch/run.cpp: 1 line(s)"),
            ("a store file hides the holder behind a name", "store/item.cpp",
             "using Wide = ProcessWide;\n", "", "store/item.cpp: 1 line(s)"),
            ("a ui file within its baseline", "ui/models/form.cpp", call,
             "ui/models/form.cpp 1\n", None),
            ("a ui file beyond its baseline", "ui/models/form.cpp", call + call.replace("f()", "g()"),
             "ui/models/form.cpp 1\n", "more than the 1 of the baseline"),
            ("a baseline that was not lowered", "ui/models/form.cpp", "void f() {}\n",
             "ui/models/form.cpp 2\n", "fewer than the 2 of the baseline"),
            ("a comment and a text are no calls", "engine/notes.cpp",
             "// GetSetting(Key::Categories) was read here\nconst char *t = \"Dialogs::service()\";\n",
             "", None),
            ("the handed store's own reads are no forwarders", "engine/settings.cpp",
             "bool f(const SettingsStore &s)\n{\n    return s.flag(Key::CheckBoxIgnore);\n}\n", "",
             None),
        ]
        for name, relative, source, baseline, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                path = pathlib.Path(root) / relative
                path.parent.mkdir(parents=True)
                path.write_text(source)
                (pathlib.Path(root) / "scripts").mkdir()
                (pathlib.Path(root) / "scripts" / "forwarder-baseline.txt").write_text(baseline)
                result = self.run_check(root)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(expected, result.stdout)

    def test_this_source_tree_is_clean(self):
        result = self.run_check(SCRIPT.parents[1])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
