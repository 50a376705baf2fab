#!/usr/bin/env python3
"""Plants includes and links in a small source tree and runs the layer check over it with the
project's table and Qt's real include folder:
    check_layers_test.py CHECK_SCRIPT TABLE QT_HEADERS
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK, TABLE, QT_HEADERS = sys.argv[1:4]

# A tree that keeps the layers; every case adds its one planted line to it.
CLEAN_TREE = {
    "core/settings.h": '#pragma once\n#include <QString>\n',
    "core/addinsession.h": "#pragma once\n",
    "core/processwide.h": "#pragma once\n",
    "engine/fileas.cpp": '#include "core/settings.h"\n#include "data/tables.h"\n',
    "data/tables.h": "#pragma once\n#include <array>\n",
    "batch/run.cpp": '#include "engine/fileas.h"\n',
    "engine/fileas.h": "#pragma once\n",
    "ui/help.h": '#pragma once\n#include "addin/pictures.h"\n',
    "addin/pictures.h": "#pragma once\n#include <QImage>\n",
    "ui/views/window.cpp": '#include "ui/help.h"\n#include <QWidget>\n#include <QtSvg/QSvgRenderer>\n',
    "store/profile.cpp": '#include "core/settings.h"\n#include "store/local.h"\n',
    "store/local.h": "#pragma once\n#include <sqlite3.h>\n",
    "store/sqlite/storefile.h": '#pragma once\n#include "core/settings.h"\n#include <sqlite3.h>\n',
    "store/vcard/vcardreader.h": "#pragma once\n#include <QString>\n",
    "store/storeitem.h": '#pragma once\n#include "store/sqlite/storefile.h"\n'
                         '#include "store/vcard/vcardreader.h"\n',
    "store/journal/runundo.cpp": '#include "store/storeitem.h"\n#include "store/sqlite/storefile.h"\n',
    "store/carddav/carddavclient.cpp": '#include "store/storeitem.h"\n#include <QNetworkReply>\n',
    "apps/main.cpp": '#include "store/local.h"\n#include "ui/help.h"\n#include <QApplication>\n',
    "tests/core/t.cpp": '#include "apps/main.h"\n',
}

CLEAN_LINKS = """core|quillmend_core|quillmend_options;Qt6::Core
engine|quillmend_engine|quillmend_options;quillmend_core;quillmend_firstnametables;Qt6::Core
data|quillmend_firstnametables|quillmend_options
batch|quillmend_batch|quillmend_engine
ui/views|quillmend_ui_views|quillmend_batch;Qt6::Widgets;Qt6::Svg
ui/views|quillmend_ui_views_resources_1|Qt6::Platform
store/sqlite|quillmend_store_sqlite|quillmend_core;SQLite::SQLite3;$<LINK_ONLY:Qt6::Core>
store/vcard|quillmend_store_vcard|Qt6::Core
store|quillmend_store|quillmend_core;quillmend_store_sqlite;quillmend_store_vcard
store/journal|quillmend_store_journal|quillmend_store
store/carddav|quillmend_carddav_client|quillmend_store;Qt6::Network;Qt6Keychain::Qt6Keychain
apps/quillmend|quillmend|quillmend_store;quillmend_ui_views
tests/core|test_core|quillmend_store;GTest::gtest
"""

# name, file, line added to it (or None), line added to the link list (or None), the crossing
# expected (None: the check passes).
CASES = [
    ("the clean tree passes", None, None, None, None),
    ("core includes the ui", "core/settings.h", '#include "ui/help.h"', None,
     'core/settings.h:3: includes "ui/help.h" of ui/, which core/ may not use'),
    ("the engine includes the batch", "engine/fileas.cpp", '#include "batch/run.h"', None,
     'includes "batch/run.h" of batch/, which engine/ may not use'),
    ("a sibling header of a lower module", "batch/run.cpp", '#include "../addin/pictures.h"',
     None, "of addin/, which batch/ may not use"),
    ("the batch includes a widget", "batch/run.cpp", "#include <QDialog>", None,
     "includes <QDialog> of Qt Widgets, which batch/ may not use"),
    ("the engine includes a widget by module path", "engine/fileas.h",
     "#include <QtWidgets/QLabel>", None, "of Qt Widgets, which engine/ may not use"),
    ("core includes Qt Gui", "core/settings.h", "  #  include <QImage>", None,
     "includes <QImage> of Qt Gui, which core/ may not use"),
    ("dialog models include their views", "ui/help.h", '#include "ui/views/window.h"', None,
     "of ui/views/, which ui/ may not use"),
    ("the engine includes the session", "engine/fileas.cpp", '#include "core/addinsession.h"',
     None, 'engine/fileas.cpp:3: includes "core/addinsession.h", which engine/ may not include'),
    ("the engine includes the session by a relative path", "engine/fileas.h",
     '#include "../core/processwide.h"', None,
     'includes "../core/processwide.h", which engine/ may not include'),
    ("the store includes the engine", "store/local.h", '#include "engine/fileas.h"', None,
     "of engine/, which store/ may not use"),
    ("the SQLite layer includes the host model", "store/sqlite/storefile.h",
     '#include "store/storeitem.h"', None,
     'includes "store/storeitem.h" of store/, which store/sqlite/ may not use'),
    ("the vCard format includes the SQLite layer", "store/vcard/vcardreader.h",
     '#include "store/sqlite/storefile.h"', None,
     "of store/sqlite/, which store/vcard/ may not use"),
    ("the host model includes the run journal", "store/storeitem.h",
     '#include "store/journal/runundo.h"', None,
     "of store/journal/, which store/ may not use"),
    ("the host model includes Qt Network", "store/storeitem.h", "#include <QNetworkReply>",
     None, "includes <QNetworkReply> of Qt Network, which store/ may not use"),
    ("the SQLite layer links the host model", None, None,
     "store/sqlite|quillmend_store_sqlite2|quillmend_store",
     "quillmend_store_sqlite2 (store/sqlite/) links quillmend_store of store/, which "
     "store/sqlite/ may not use"),
    ("the host model links SQLite itself", None, None, "store|quillmend_store2|SQLite::SQLite3",
     "quillmend_store2 (store/) links SQLite::SQLite3, which store/ may not use"),
    ("a module includes a test's helper", "addin/pictures.h", '#include "tests/core/t.h"',
     None, "of tests/, which addin/ may not use"),
    ("a commented-out include is no include", "core/settings.h", '// #include "ui/help.h"',
     None, None),
    ("a header generated in the build tree is not judged", "engine/fileas.h",
     '#include "ui_generated.h"', None, None),
    ("core links the engine", None, None, "core|quillmend_core2|quillmend_engine",
     "quillmend_core2 (core/) links quillmend_engine of engine/, which core/ may not use"),
    ("the batch links Qt Widgets", None, None, "batch|quillmend_batch2|Qt6::Widgets",
     "quillmend_batch2 (batch/) links Qt Widgets, which batch/ may not use"),
    ("the engine links SQLite", None, None, "engine|quillmend_engine2|SQLite::SQLite3",
     "links SQLite::SQLite3, which engine/ may not use"),
    ("a target in a folder of no row", None, None, "extras|quillmend_extras|quillmend_core",
     "quillmend_extras (extras/): its folder is in no row of the table"),
]


class LayerCheckTest(unittest.TestCase):
    def run_check(self, planted_file, planted_line, planted_link):
        with tempfile.TemporaryDirectory() as root:
            for path, text in CLEAN_TREE.items():
                if path == planted_file:
                    text += planted_line + "\n"
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                    source.write(text)
            links = os.path.join(root, "links.txt")
            with open(links, "w", encoding="utf-8") as file:
                file.write(CLEAN_LINKS + (planted_link + "\n" if planted_link else ""))
            return subprocess.run(
                [sys.executable, CHECK, "--source", root, "--table", TABLE,
                 "--qt-headers", QT_HEADERS, "--links", links],
                capture_output=True, text=True, check=False)

    def test_planted_crossings(self):
        for name, planted_file, planted_line, planted_link, expected in CASES:
            with self.subTest(name):
                result = self.run_check(planted_file, planted_line, planted_link)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertEqual(result.stdout, "")
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(expected, result.stdout)
                    # The planted line is the only crossing.
                    self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)

    def test_a_missing_qt_folder_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run(
                [sys.executable, CHECK, "--source", root, "--table", TABLE,
                 "--qt-headers", os.path.join(root, "no-qt")],
                capture_output=True, text=True, check=False)
            self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
