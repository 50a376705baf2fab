#!/usr/bin/env python3
"""Checks that the modules keep to their layers (cmake/layers.txt).

    check-layers.py --source ROOT [--table FILE] [--qt-headers DIR] [--links FILE]

Every source below a folder of the table may include project headers only from the folders
its row names, and none that its row names with a leading "!" (a header of an allowed folder
that this folder must still not use), and Qt headers only from its row's Qt modules (Qt's own include folder,
--qt-headers, tells which module a header belongs to). --links names a file of lines
"folder|target|library;library;..." that the build writes for every target; each library
must be a target of an allowed folder, an allowed Qt module or an allowed other library.
Prints one line per crossing and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Compile settings that targets share (ours, and Qt's for its generated sources); no layer.
SHARED_TARGETS = {"quillmend_options", "Qt6::Platform"}


class Row:
    def __init__(self, folder, includes, qt_modules, libraries):
        self.folder = folder
        self.denied = {entry[1:] for entry in includes if entry.startswith("!")}
        self.includes = {entry for entry in includes if not entry.startswith("!")}
        self.qt_modules = qt_modules
        self.libraries = libraries

    def allows(self, allowed, value):
        return "*" in allowed or value in allowed


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.split() for field in line.split("|")]
            if len(fields) != 4 or len(fields[0]) != 1:
                raise SystemExit(f"{path}:{number}: expected 'folder | includes | Qt | libraries'")
            folder = fields[0][0].strip("/")
            rows[folder] = Row(folder, set(fields[1]), set(fields[2]), set(fields[3]))
    return rows


def row_folder(rows, path):
    """The longest folder of the table holding `path` (a path relative to the root)."""
    parts = path.split("/")
    for length in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:length])
        if folder in rows:
            return folder
    return None


def qt_header_modules(qt_headers):
    """Header name -> Qt module ("QWidget" -> "Widgets"), from Qt's include folder."""
    modules = {}
    if not qt_headers or not os.path.isdir(qt_headers):
        return modules
    for entry in sorted(os.listdir(qt_headers)):
        folder = os.path.join(qt_headers, entry)
        if not entry.startswith("Qt") or not os.path.isdir(folder):
            continue
        module = entry[2:]
        for name in os.listdir(folder):
            # A name both modules have (forwarding headers) belongs to the lower one, Core.
            if module == "Core" or name not in modules:
                modules[name] = module
    return modules


def qt_module_of(header, modules):
    match = re.match(r"Qt([A-Za-z]+)/", header)
    if match:
        return match.group(1)
    return modules.get(header)


def check_sources(root, rows, modules):
    crossings = []
    for folder in sorted(rows):
        base = os.path.join(root, folder)
        for directory, subdirectories, files in os.walk(base):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                if row_folder(rows, path) != folder:
                    continue  # a row of its own checks it
                crossings += check_file(root, path, rows[folder], rows, modules)
    return crossings


def check_file(root, path, row, rows, modules):
    crossings = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, header = match.group(1) == '"', match.group(2)
            where = f"{path}:{number}"
            if quoted:
                target = project_header(root, path, header)
                if target is None and row_folder(rows, header) is None:
                    continue  # generated in the build tree
                used = row_folder(rows, target or header)
                if (target or os.path.normpath(header)) in row.denied:
                    crossings.append(f'{where}: includes "{header}", which {row.folder}/ '
                                     f"may not include")
                elif used is None:
                    crossings.append(f'{where}: includes "{header}", which is in no module '
                                     f"of the table")
                elif not row.allows(row.includes, used):
                    crossings.append(f'{where}: includes "{header}" of {used}/, which '
                                     f"{row.folder}/ may not use")
            else:
                module = qt_module_of(header, modules)
                if module and not row.allows(row.qt_modules, module):
                    crossings.append(f"{where}: includes <{header}> of Qt {module}, which "
                                     f"{row.folder}/ may not use")
    return crossings


def project_header(root, path, header):
    """The header as a path relative to the root: next to the file, else from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
    for candidate in (beside, os.path.normpath(header)):
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def check_links(path, rows):
    entries = []
    with open(path, encoding="utf-8") as links:
        for line in links:
            line = line.strip()
            if line:
                folder, target, libraries = (line.split("|") + ["", ""])[:3]
                entries.append((folder.strip("/"), target, [lib for lib in libraries.split(";") if lib]))
    owner = {target: folder for folder, target, _ in entries}
    crossings = []
    for folder, target, libraries in entries:
        row_name = row_folder(rows, folder + "/")
        if row_name is None:
            crossings.append(f"{target} ({folder}/): its folder is in no row of the table")
            continue
        row = rows[row_name]
        for library in libraries:
            library = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", library)
            if library in SHARED_TARGETS:
                continue
            if library in owner:
                used = row_folder(rows, owner[library] + "/")
                if used is None or not row.allows(row.includes, used):
                    crossings.append(f"{target} ({row_name}/) links {library} of {used}/, "
                                     f"which {row_name}/ may not use")
            elif library.startswith("Qt6::"):
                module = library[len("Qt6::"):]
                if not row.allows(row.qt_modules, module):
                    crossings.append(f"{target} ({row_name}/) links Qt {module}, which "
                                     f"{row_name}/ may not use")
            elif not row.allows(row.libraries, library):
                crossings.append(f"{target} ({row_name}/) links {library}, which "
                                 f"{row_name}/ may not use")
    return crossings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--table")
    parser.add_argument("--qt-headers")
    parser.add_argument("--links")
    arguments = parser.parse_args()
    table = arguments.table or os.path.join(arguments.source, "cmake", "layers.txt")
    rows = read_table(table)
    modules = qt_header_modules(arguments.qt_headers)
    if arguments.qt_headers and not modules:
        print(f"no Qt headers found below {arguments.qt_headers}", file=sys.stderr)
        return 2
    crossings = check_sources(arguments.source, rows, modules)
    if arguments.links:
        crossings += check_links(arguments.links, rows)
    for crossing in crossings:
        print(crossing)
    if crossings:
        print(f"{len(crossings)} crossing(s) of the layers in {table}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
