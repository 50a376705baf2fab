#!/usr/bin/env python3
"""The build step that turns the German names package into the service's dictionary, run on
tarballs made here: the real shape is read; a tarball without the pinned hash, with entries
that point out of its folder or with a names/de.js that is a link, is refused, the build step
fails with the reason, and nothing is written outside its work folder.

    germannamespackage_test.py CMAKE CONVERT_SCRIPT EXTRACTOR
"""

import hashlib
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest

CMAKE, CONVERT, EXTRACTOR = sys.argv[1:4]
MEMBER = "package/names/de.js"


def names_map(count, first="Name"):
    rows = ",\n".join(
        f"  ['{first}{i}', '{'male' if i % 2 else 'female'}']" for i in range(count))
    return f"module.exports = new Map([\n{rows}\n]);\n".encode()


def regular(name, content):
    entry = tarfile.TarInfo(name)
    entry.size = len(content)
    entry.mode = 0o644
    return entry, content


def link(name, target, kind):
    entry = tarfile.TarInfo(name)
    entry.type = kind
    entry.linkname = target
    return entry, None


def tarball(entries):
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w:gz") as archive:
        for entry, content in entries:
            archive.addfile(entry, io.BytesIO(content) if content is not None else None)
    return buffer.getvalue()


def sha512(data):
    return hashlib.sha512(data).hexdigest()


class GermanNamesPackageTest(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.root = self.temporary.name
        # The build folder is a folder below the test's own, so that an escape is seen
        # there, and never reaches further.
        self.build = os.path.join(self.root, "build")
        self.work = os.path.join(self.build, "apps", "germannames", "package")
        self.output = os.path.join(self.build, "share", "germannames.tsv")
        os.makedirs(os.path.dirname(self.output))
        # A file of this machine that a link in the tarball could point at; it looks like the
        # list, so that reading it would build a dictionary.
        self.secret = os.path.join(self.root, "secret.js")
        with open(self.secret, "wb") as secret:
            secret.write(names_map(1200, first="Secret"))

    def tearDown(self):
        self.temporary.cleanup()

    def convert(self, data, pinned=None):
        package = os.path.join(self.build, "third_party", "package.tgz")
        os.makedirs(os.path.dirname(package), exist_ok=True)
        with open(package, "wb") as file:
            file.write(data)
        return subprocess.run(
            [CMAKE, f"-DPACKAGE={package}", f"-DSHA512={pinned or sha512(data)}",
             f"-DPYTHON={sys.executable}", f"-DEXTRACTOR={EXTRACTOR}", f"-DWORK_DIR={self.work}",
             f"-DOUTPUT={self.output}", "-P", CONVERT],
            capture_output=True, text=True, timeout=120)

    def files_outside_the_work_folder(self):
        found = []
        for folder, _, files in os.walk(self.root):
            for name in files:
                path = os.path.join(folder, name)
                if not path.startswith(self.work + os.sep) and path != self.secret and \
                        not path.endswith("package.tgz"):
                    found.append(path)
        return found

    def test_the_package_as_published_is_read(self):
        data = tarball([regular("package/package.json", b"{}\n"),
                        regular(MEMBER, names_map(1100)),
                        regular("package/names/en.js", names_map(5))])
        result = self.convert(data)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.output, encoding="utf-8") as dictionary:
            lines = dictionary.read().splitlines()
        self.assertEqual(len(lines), 1100)
        self.assertEqual(lines[0], "Name0\tfemale")
        self.assertEqual(lines[1], "Name1\tmale")

    def test_a_tarball_that_is_not_the_pinned_one_is_refused(self):
        data = tarball([regular(MEMBER, names_map(1100))])
        result = self.convert(data, pinned=sha512(b"the package as pinned"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("SHA-512", result.stderr)
        self.assertFalse(os.path.exists(self.output))

    def test_crafted_tarballs_are_refused_and_write_nothing_outside(self):
        good = regular(MEMBER, names_map(1100))
        cases = [
            ("an entry below de.js that climbs out", [
                regular(MEMBER + "/../../../../escaped.txt", b"written outside\n"), good],
             "outside the package's folder"),
            ("the same entry after de.js", [
                good, regular(MEMBER + "/../../../../escaped.txt", b"written outside\n")],
             "outside the package's folder"),
            ("an entry climbing out elsewhere", [
                good, regular("package/../../escaped.txt", b"written outside\n")],
             "outside the package's folder"),
            ("an absolute entry", [good, regular(self.root + "/escaped.txt", b"x\n")],
             "outside the package's folder"),
            ("an entry below de.js", [good, regular(MEMBER + "/more.js", b"x\n")],
             "below package/names/de.js"),
            ("de.js a symbolic link", [link(MEMBER, self.secret, tarfile.SYMTYPE)],
             "symbolic link"),
            ("de.js a relative symbolic link",
             [link(MEMBER, "../../../../../../secret.js", tarfile.SYMTYPE)], "symbolic link"),
            ("de.js a hard link", [regular("package/other.js", names_map(1100)),
                                   link(MEMBER, "package/other.js", tarfile.LNKTYPE)],
             "hard link"),
            ("de.js twice", [good, regular(MEMBER, names_map(1100, first="Other"))],
             "2 times"),
            ("no de.js", [regular("package/names/en.js", names_map(1100))], "holds no"),
        ]
        for name, entries, reason in cases:
            with self.subTest(name):
                result = self.convert(tarball(entries))
                self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("not built", result.stderr)
                self.assertIn(reason, result.stderr)
                self.assertFalse(os.path.exists(self.output))
                self.assertEqual(self.files_outside_the_work_folder(), [])
                self.assertFalse(os.path.exists(os.path.join(self.work, "de.js")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
