"""cmake/deno_fetch.py, which the build runs to take Deno into tools/: only a package that
matches the pinned integrity hash is unpacked or kept, whatever the registry hands over.

A stand-in npm first on the PATH plays the registry, since the real one cannot be made to hand
over a tampered or broken package: it copies the tarball that TAVRIN_FAKE_PACKAGE names where
"npm pack" would write it, answers as "npm pack --json" does, and notes each call.

    deno_fetch_test.py SCRIPT
"""

import base64
import hashlib
import io
import os
import pathlib
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest

SCRIPT = None
VERSION = "2.9.6"
PACKED_NAME = f"deno-linux-x64-glibc-{VERSION}.tgz"
CACHED_NAME = f"linux-x64-glibc-{VERSION}.tgz"

FAKE_NPM = r"""#!/usr/bin/env python3
import json, os, shutil, sys
with open(os.environ["TAVRIN_FAKE_NPM_CALLS"], "a") as calls:
    calls.write(" ".join(sys.argv[1:]) + "\n")
package = os.environ.get("TAVRIN_FAKE_PACKAGE", "")
if not package:
    sys.exit("npm error 404 Not Found")
destination = sys.argv[sys.argv.index("--pack-destination") + 1]
shutil.copy(package, os.path.join(destination, "%s"))
print(json.dumps([{"filename": "%s"}]))
""" % (PACKED_NAME, PACKED_NAME)


def tarball(members):
    """A gzipped tarball of `members` (name -> bytes, executable)."""
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w:gz") as archive:
        for name, data in members.items():
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mode = 0o755
            archive.addfile(info, io.BytesIO(data))
    return buffer.getvalue()


def integrity(data):
    return "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode()


DENO = b"\x7fELF the pinned deno " + os.urandom(4096)
PINNED = tarball({"package/deno": DENO, "package/package.json": b"{}"})
TAMPERED = tarball({"package/deno": b"\x7fELF something else", "package/package.json": b"{}"})
NO_EXECUTABLE = tarball({"package/package.json": b"{}"})


class DenoFetch(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="deno-fetch-test."))
        self.cache = self.work / "cache"
        self.output = self.cache / VERSION / "deno"
        bin_dir = self.work / "bin"
        bin_dir.mkdir()
        npm = bin_dir / "npm"
        npm.write_text(FAKE_NPM)
        npm.chmod(0o755)
        self.calls = self.work / "npm-calls"
        self.calls.touch()
        self.environment = dict(os.environ, PATH=f"{bin_dir}{os.pathsep}{os.environ['PATH']}",
                                TAVRIN_FAKE_NPM_CALLS=str(self.calls))

    def tearDown(self):
        subprocess.run(["rm", "-rf", str(self.work)], check=True)

    def run_fetch(self, served, pin=PINNED):
        """Runs the script with the stand-in registry serving `served` (bytes, or None for a
        failing npm); returns (exit code, standard error, npm's calls)."""
        environment = dict(self.environment)
        if served is not None:
            package = self.work / "served.tgz"
            package.write_bytes(served)
            environment["TAVRIN_FAKE_PACKAGE"] = str(package)
        done = subprocess.run(
            [sys.executable, "-B", SCRIPT, VERSION, integrity(pin), str(self.cache),
             str(self.output)],
            env=environment, capture_output=True, text=True, timeout=120, check=False)
        return done.returncode, done.stderr, self.calls.read_text().splitlines()

    def cache_entries(self):
        return sorted(path.name for path in self.cache.iterdir()) if self.cache.exists() else []

    def test_the_pinned_package_is_fetched_once_kept_and_unpacked(self):
        code, error, calls = self.run_fetch(PINNED)
        self.assertEqual(code, 0, error)
        self.assertEqual(self.output.read_bytes(), DENO)
        self.assertTrue(self.output.stat().st_mode & stat.S_IXUSR)
        self.assertEqual(len(calls), 1)
        self.assertTrue(calls[0].startswith(f"pack @deno/linux-x64-glibc@{VERSION} "), calls)
        # npm's scratch cache is gone; only the package and the unpacked release remain.
        self.assertEqual(self.cache_entries(), [VERSION, CACHED_NAME])
        self.assertEqual((self.cache / CACHED_NAME).read_bytes(), PINNED)

        # The next build, with the executable removed, takes the kept package: npm is not asked.
        self.output.unlink()
        code, error, calls = self.run_fetch(None)
        self.assertEqual(code, 0, error)
        self.assertEqual(self.output.read_bytes(), DENO)
        self.assertEqual(len(calls), 1)

    def test_a_kept_package_that_no_longer_matches_is_fetched_again(self):
        self.cache.mkdir()
        (self.cache / CACHED_NAME).write_bytes(TAMPERED)
        code, error, calls = self.run_fetch(PINNED)
        self.assertEqual(code, 0, error)
        self.assertEqual(len(calls), 1)
        self.assertEqual((self.cache / CACHED_NAME).read_bytes(), PINNED)
        self.assertEqual(self.output.read_bytes(), DENO)

    def test_nothing_is_unpacked_or_kept_when_the_fetch_goes_wrong(self):
        cases = [
            ("a package other than the pinned one", TAMPERED, PINNED, "does not match"),
            ("npm fails", None, PINNED, "npm error 404 Not Found"),
            ("the package holds no deno", NO_EXECUTABLE, NO_EXECUTABLE, "package/deno"),
        ]
        for name, served, pin, message in cases:
            with self.subTest(name):
                subprocess.run(["rm", "-rf", str(self.cache)], check=True)
                code, error, _ = self.run_fetch(served, pin)
                self.assertNotEqual(code, 0)
                self.assertIn(f"Deno {VERSION} could not be fetched", error)
                self.assertIn(message, error)
                self.assertIn("-DTAVRIN_DENO=OFF", error)
                self.assertFalse(self.output.exists())
                kept = [CACHED_NAME] if pin is NO_EXECUTABLE else []
                self.assertEqual([entry for entry in self.cache_entries() if entry != VERSION],
                                 kept)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    SCRIPT = sys.argv.pop(1)
    unittest.main()
