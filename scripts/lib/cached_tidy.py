"""clang-tidy over the sources of a compile database, each file analysed only when something
that decides its result has changed since it was last found clean.

A file's key is the hash of the clang-tidy version, the .clang-tidy files that apply to it, the
header filter, its compile command and what it preprocesses to: the content of every file it
includes, as the build's own dependency list names them (that of its precompiled header too),
or, in a build folder that was only configured, its preprocessed text with comments (so that a
NOLINT counts). The source tree's path is taken out of all of it, so that a clone elsewhere
shares the results. Only clean results are kept: a finding is reported on every run until it is
mended.

    cached_tidy.py BUILD_DIR SOURCE_REGEX HEADER_FILTER CACHE_DIR [JOBS]

Prints each finding as clang-tidy does, then one line:
    tidy: N files, A analysed, C from the cache, F with findings
and exits 1 when a file has findings or could not be analysed.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# Entries unused for this long are removed, so the cache does not grow without end.
UNUSED_DAYS = 30
# The precompiled header that CMake has each file include first.
PCH_INCLUDE = re.compile(r".*/cmake_pch\.hxx$")


def command_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def without_output(arguments):
    """The compile command with its output file and compile-only flag taken out."""
    kept = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument == "-o":
            skip = True
            continue
        if argument == "-c" or argument.startswith("-o"):
            continue
        kept.append(argument)
    return kept


def for_clang(arguments):
    """The command as clang-tidy gets it: without the precompiled header, whose GCC form clang
    would try to load. Each file includes what it uses, so it is analysed as it is."""
    kept = []
    for argument in arguments:
        if argument == "-Winvalid-pch":
            continue
        if kept and kept[-1] == "-include" and PCH_INCLUDE.match(argument):
            kept.pop()
            continue
        kept.append(argument)
    return kept


def tidy_configs(source, root):
    """The text of every .clang-tidy from the source tree's top down to the file's folder."""
    texts = []
    folder = Path(source).parent
    chain = []
    while True:
        chain.append(folder)
        if folder == root or folder.parent == folder:
            break
        folder = folder.parent
    for folder in reversed(chain):
        config = folder / ".clang-tidy"
        if config.is_file():
            texts.append(str(config.relative_to(root)) + "\n" + config.read_text("utf-8"))
    return "\n".join(texts)


def build_dependencies(build_dir):
    """What each output of the last build read, from ninja's own record: {output: [paths]}."""
    listing = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], capture_output=True,
                             text=True, errors="replace", check=False)
    dependencies = {}
    current = None
    for line in listing.stdout.splitlines():
        if line.startswith("    "):
            if current is not None:
                current.append(line.strip())
        elif ": #deps " in line:
            output, state = line.split(": #deps ", 1)
            current = [] if state.rstrip().endswith("(VALID)") else None
            if current is not None:
                dependencies[output] = current
    return dependencies


def output_of(arguments):
    for argument, following in zip(arguments, arguments[1:]):
        if argument == "-o":
            return following
    return None


def included_files(arguments, dependencies):
    """Every file the compile read, its precompiled header's too; None when unknown."""
    files = dependencies.get(output_of(arguments) or "")
    if files is None:
        return None
    for argument, following in zip(arguments, arguments[1:]):
        if argument == "-include" and PCH_INCLUDE.match(following):
            header = dependencies.get(following + ".gch")
            if header is None:
                return None
            files = files + header
    return files


class ContentHashes:
    """Each file's hash, read once a run."""

    def __init__(self):
        self.known = {}

    def __call__(self, path):
        if path not in self.known:
            try:
                self.known[path] = hashlib.sha256(Path(path).read_bytes()).hexdigest()
            except OSError:
                self.known[path] = "missing"
        return self.known[path]


def file_key(entry, root, common, dependencies, content_hash):
    command = command_of(entry)
    arguments = without_output(command)
    directory = entry["directory"]
    digest = hashlib.sha256()
    root_text = str(root)
    digest.update(common.encode())
    digest.update(tidy_configs(entry["file"], root).encode())
    for part in [directory, entry["file"]] + arguments:
        digest.update(part.replace(root_text, "@ROOT@").encode() + b"\0")
    files = included_files(
        [os.path.relpath(a, directory) if a.startswith(directory + "/") else a for a in command],
        dependencies)
    if files is not None:
        for name in sorted(set(files)):
            path = os.path.normpath(os.path.join(directory, name))
            digest.update(path.replace(root_text, "@ROOT@").encode() + b"\0")
            digest.update(content_hash(path).encode())
        return digest.hexdigest()
    preprocess = subprocess.run(
        arguments + ["-E", "-C", "-o", "-"], cwd=directory, capture_output=True, check=False)
    if preprocess.returncode != 0:
        return None
    digest.update(preprocess.stdout.replace(root_text.encode(), b"@ROOT@"))
    return digest.hexdigest()


def analyse(entry, database_dir, header_filter):
    result = subprocess.run(
        ["clang-tidy", "-p", database_dir, "--quiet", "--header-filter=" + header_filter,
         entry["file"]],
        capture_output=True, text=True, errors="replace", check=False)
    output = result.stdout + result.stderr
    # clang-tidy counts suppressed warnings on standard error even when quiet; what matters is
    # its status and any diagnostic it prints.
    clean = result.returncode == 0 and not re.search(r"(error|warning):", output)
    return clean, output


def prune(cache):
    limit = time.time() - UNUSED_DAYS * 86400
    for marker in cache.glob("*"):
        try:
            if marker.stat().st_mtime < limit:
                marker.unlink()
        except OSError:
            pass


def main():
    build_dir, source_regex, header_filter, cache_dir = sys.argv[1:5]
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else os.cpu_count() or 1
    root = Path(__file__).resolve().parents[2]
    cache = Path(cache_dir)
    cache.mkdir(parents=True, exist_ok=True)
    database = json.loads(Path(build_dir, "compile_commands.json").read_text("utf-8"))
    entries = [e for e in database if re.search(source_regex, e["file"])]
    if not entries:
        print("tidy: no source matches " + source_regex)
        return 1
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                             check=True).stdout
    common = version + "\0" + header_filter.replace(str(root), "@ROOT@")
    dependencies = build_dependencies(build_dir)
    content_hash = ContentHashes()

    with tempfile.TemporaryDirectory() as database_dir:
        clang_database = [dict(entry, arguments=for_clang(command_of(entry))) for entry in entries]
        for entry in clang_database:
            entry.pop("command", None)
        Path(database_dir, "compile_commands.json").write_text(json.dumps(clang_database),
                                                               "utf-8")

        def run(entry):
            key = file_key(entry, root, common, dependencies, content_hash)
            marker = cache / key if key else None
            if marker and marker.exists():
                marker.touch()
                return "cached", ""
            clean, output = analyse(entry, database_dir, header_filter)
            if clean and marker:
                marker.touch()
            return ("clean" if clean else "findings"), output

        counts = {"cached": 0, "clean": 0, "findings": 0}
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for entry, (outcome, output) in zip(entries, pool.map(run, entries)):
                counts[outcome] += 1
                if outcome == "findings":
                    print("=== " + entry["file"])
                    print(output.rstrip())
    prune(cache)
    analysed = counts["clean"] + counts["findings"]
    print(f"tidy: {len(entries)} files, {analysed} analysed, {counts['cached']} from the cache, "
          f"{counts['findings']} with findings")
    return 1 if counts["findings"] else 0


if __name__ == "__main__":
    sys.exit(main())
