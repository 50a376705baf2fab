#!/usr/bin/env python3
"""Copies one regular file out of an npm package tarball, once the tarball is the one pinned.

    extractpackagefile.py PACKAGE SHA512 MEMBER OUTPUT

The tarball is read once: its SHA-512 is checked on the bytes that are then unpacked, so that
nothing can change between the check and the reading. Only MEMBER is read, by its exact name,
and only when it is there once and is a regular file: a link (symbolic or hard) would pull in
another file of the machine, and entries below MEMBER's name, or with ".." or an absolute
name, are what a crafted tarball uses to write outside the folder it is unpacked into; such
a tarball is refused as a whole. Nothing is unpacked onto the disk but MEMBER's bytes, which go
to OUTPUT (a new file, never through a link). Exit code 1 with the reason on stderr otherwise.
"""

import hashlib
import io
import os
import sys
import tarfile

# Far above the real package (about 0.5 MB packed, 2 MB unpacked); a tarball or a member
# larger than this is not the package.
LIMIT_BYTES = 64 * 1024 * 1024


class Refused(Exception):
    pass


def read_limited(path):
    descriptor = os.open(path, os.O_RDONLY | os.O_NOFOLLOW)
    with os.fdopen(descriptor, "rb") as package:
        data = package.read(LIMIT_BYTES + 1)
    if len(data) > LIMIT_BYTES:
        raise Refused(f"{path} is larger than {LIMIT_BYTES} bytes")
    return data


def unsafe_name(name, member):
    parts = name.split("/")
    if name.startswith("/") or ".." in parts:
        return "an entry outside the package's folder"
    if name.startswith(member + "/"):
        return f"an entry below {member}"
    return None


def member_bytes(data, member):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as archive:
        entries = archive.getmembers()
        for entry in entries:
            reason = unsafe_name(entry.name, member)
            if reason:
                raise Refused(f"it holds {reason}: {entry.name!r}")
        found = [entry for entry in entries if entry.name == member]
        if not found:
            raise Refused(f"it holds no {member}")
        if len(found) > 1:
            raise Refused(f"it holds {member} {len(found)} times")
        entry = found[0]
        if not entry.isreg():
            kind = "a symbolic link" if entry.issym() else (
                "a hard link" if entry.islnk() else "not a regular file")
            raise Refused(f"its {member} is {kind}")
        if entry.size > LIMIT_BYTES:
            raise Refused(f"its {member} is larger than {LIMIT_BYTES} bytes")
        content = archive.extractfile(entry).read()
        if len(content) != entry.size:
            raise Refused(f"its {member} ends early")
        return content


def write_new(path, content):
    # The folder is the build's own, emptied by the caller; an entry already there, or a link
    # planted under the name, is not written through.
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o644)
    with os.fdopen(descriptor, "wb") as output:
        output.write(content)
        output.flush()
        os.fsync(output.fileno())


def main(arguments):
    if len(arguments) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    package, sha512, member, output = arguments
    try:
        data = read_limited(package)
        actual = hashlib.sha512(data).hexdigest()
        if actual != sha512.lower():
            raise Refused(f"its SHA-512 is {actual}, not the pinned {sha512}")
        write_new(output, member_bytes(data, member))
    except (Refused, OSError, tarfile.TarError, EOFError) as problem:
        print(f"{package} refused: {problem}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
