"""Unpacks the single-file engine into an empty folder and compiles its modules there.

    python3 -I -c SCRIPT ENGINE_FILE SHA256 FOLDER

The file is read once and everything is made from those bytes, which must have the SHA-256
given: a file replaced meanwhile can neither mix into the copy nor pass for the one the copy
is named after. Every file is flushed to the disk before the script reports success, so that
a copy marked finished afterwards is whole even after a power cut. On success the last line
printed is this interpreter's path: the compiled modules belong to it.
"""

import compileall
import hashlib
import io
import os
import py_compile
import sys
import zipfile


def flush_to_disk(folder):
    for parent, _, files in os.walk(folder):
        for name in files:
            handle = os.open(os.path.join(parent, name), os.O_RDONLY)
            try:
                os.fsync(handle)
            finally:
                os.close(handle)
        handle = os.open(parent, os.O_RDONLY)
        try:
            os.fsync(handle)
        finally:
            os.close(handle)


def main():
    engine, expected, folder = sys.argv[1:4]
    with open(engine, "rb") as source:
        data = source.read()
    if hashlib.sha256(data).hexdigest() != expected:
        sys.exit("the engine file is not the one asked for")
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        if "__main__.py" not in archive.namelist():
            sys.exit("the engine file holds no __main__.py")
        # extractall keeps every member inside the folder, whatever its name.
        archive.extractall(folder)
    # Time stamps, whatever SOURCE_DATE_EPOCH says: hash-checked modules would be read
    # and hashed at every start, the cost this copy is there to save.
    if not compileall.compile_dir(
            folder, quiet=2, invalidation_mode=py_compile.PycInvalidationMode.TIMESTAMP):
        sys.exit("a module of the engine does not compile")
    flush_to_disk(folder)
    if not sys.executable:
        sys.exit("this interpreter does not know its own path")
    print(sys.executable)


main()
