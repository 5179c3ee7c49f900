"""Packs the engine's Python package into one executable file, the form of the engine's own
release for Linux: a zip application holding __main__.py and the yt_dlp package (its generated
lazy extractor index included when the source has one) behind a "#!/usr/bin/env python3" line.

A distribution's copy marks itself as installed by its package manager in version.py, and the
engine then refuses "-U". Clearing that mark makes the file update itself from the engine's
releases, as the release file does.

The output depends only on the source: entries in sorted order with a fixed time and mode.

    engine_zipapp.py SOURCE_PACKAGE_DIR OUTPUT_FILE
"""

import ast
import os
import pathlib
import sys
import tempfile
import zipfile

SHEBANG = b"#!/usr/bin/env python3\n"
# One time for every entry, so that packing the same source twice gives the same bytes.
ENTRY_TIME = (2000, 1, 1, 1, 1, 0)
ENTRY_MODE = 0o644
# The names in version.py that mark a packaged copy; None is what the release file holds.
PACKAGE_MARKS = ("VARIANT", "UPDATE_HINT")


def cleared_version_module(text):
    """version.py with each marking assignment replaced by "NAME = None"."""
    lines = text.splitlines(keepends=True)
    spans = []
    for node in ast.parse(text).body:
        if (isinstance(node, ast.Assign) and len(node.targets) == 1
                and isinstance(node.targets[0], ast.Name)
                and node.targets[0].id in PACKAGE_MARKS):
            spans.append((node.lineno - 1, node.end_lineno, node.targets[0].id))
    for first, end, name in sorted(spans, reverse=True):
        lines[first:end] = [f"{name} = None\n"]
    return "".join(lines)


def entries(package):
    """(name in the archive, bytes) for every module of the package, sorted by name."""
    if not (package / "__init__.py").is_file() or not (package / "__main__.py").is_file():
        raise SystemExit(f"{package} is not the engine's package: no __init__.py or __main__.py")
    if not (package / "version.py").is_file():
        raise SystemExit(f"{package} has no version.py")
    found = {}
    for path in package.rglob("*.py"):
        relative = path.relative_to(package)
        if "__pycache__" in relative.parts:
            continue
        data = path.read_bytes()
        if relative == pathlib.Path("version.py"):
            data = cleared_version_module(data.decode("utf-8")).encode("utf-8")
        found["yt_dlp/" + relative.as_posix()] = data
    # Python runs the archive's top-level __main__.py.
    found["__main__.py"] = found["yt_dlp/__main__.py"]
    return sorted(found.items())


def write_zipapp(package, output):
    output.parent.mkdir(parents=True, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=output.parent, prefix=output.name + ".")
    try:
        with os.fdopen(handle, "wb") as file:
            file.write(SHEBANG)
            with zipfile.ZipFile(file, "w", zipfile.ZIP_DEFLATED) as archive:
                for name, data in entries(package):
                    info = zipfile.ZipInfo(name, ENTRY_TIME)
                    info.compress_type = zipfile.ZIP_DEFLATED
                    info.external_attr = ENTRY_MODE << 16
                    archive.writestr(info, data)
        os.chmod(temporary, 0o755)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[-1].strip())
    write_zipapp(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))


if __name__ == "__main__":
    main()
