"""Fetches Deno, the JavaScript runtime the engine runs a site's challenges in, from the npm
registry's build of it for x86-64 Linux with glibc, and unpacks its executable.

The package is fetched with npm, the registry's own client, so that the registry and proxy the
machine's npm is set up for apply, and checked against the integrity hash the registry lists
for it (pinned by the caller as a sha512 Subresource Integrity string) before anything of it is
used. It is kept in CACHE_DIR, so that later builds and other build folders take it from there
without the network; a kept package that no longer matches is fetched again. npm's own cache
for the fetch is a scratch folder, removed afterwards, so that the package is not kept twice.
The executable is written under a name of its own and renamed into place, so that an
interrupted run never leaves half of it.

    deno_fetch.py VERSION INTEGRITY CACHE_DIR OUTPUT_FILE
"""

import base64
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tarfile
import tempfile

PACKAGE = "@deno/linux-x64-glibc"
MEMBER = "package/deno"
TIMEOUT_SECONDS = 300


def expected_digest(integrity):
    """The SHA-512 digest a "sha512-<base64>" integrity string names."""
    algorithm, _, encoded = integrity.partition("-")
    if algorithm != "sha512":
        raise ValueError(f"the integrity {integrity!r} is not a sha512 one")
    digest = base64.b64decode(encoded, validate=True)
    if len(digest) != hashlib.sha512().digest_size:
        raise ValueError(f"the integrity {integrity!r} does not hold a SHA-512 digest")
    return digest


def sha512_of(path):
    digest = hashlib.sha512()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.digest()


def write_beside(target, write, mode):
    """Calls write(file) on a new file beside `target`, gives it `mode`, then renames it into
    place."""
    target.parent.mkdir(parents=True, exist_ok=True)
    handle, partial = tempfile.mkstemp(prefix=target.name + ".", suffix=".part",
                                       dir=target.parent)
    try:
        with os.fdopen(handle, "wb") as file:
            write(file)
            os.fchmod(file.fileno(), mode)
        os.replace(partial, target)
    except BaseException:
        pathlib.Path(partial).unlink(missing_ok=True)
        raise


def npm_pack(release, destination):
    """Fetches the registry's tarball of `release` ("name@version") into `destination` with
    `npm pack` and returns its path."""
    npm = shutil.which("npm")
    if npm is None:
        raise OSError("npm, the npm registry's client, is not installed")
    command = [npm, "pack", release, "--json", "--ignore-scripts", "--pack-destination",
               str(destination), "--cache", str(destination / "npm-cache")]
    try:
        done = subprocess.run(command, capture_output=True, text=True, check=False,
                              timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired as timeout:
        raise OSError(f"npm pack {release} took longer than {TIMEOUT_SECONDS} s") from timeout
    if done.returncode != 0:
        raise OSError(f"npm pack {release} failed (exit code {done.returncode}): "
                      f"{done.stderr.strip()[-2000:]}")
    try:
        name = json.loads(done.stdout)[0]["filename"]
    except (ValueError, LookupError, TypeError) as unreadable:
        raise ValueError(f"npm pack {release} answered {done.stdout[:200]!r}") from unreadable
    return destination / pathlib.PurePath(name).name


def fetch_package(version, digest, cache_dir):
    """The package's tarball in the cache, fetched when missing or not matching."""
    name = PACKAGE.split("/")[1]
    tarball = cache_dir / f"{name}-{version}.tgz"
    if tarball.is_file() and sha512_of(tarball) == digest:
        return tarball
    release = f"{PACKAGE}@{version}"
    print(f"Fetching {release} with npm", flush=True)
    cache_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="npm-pack.", dir=cache_dir) as work:
        fetched = npm_pack(release, pathlib.Path(work))
        if sha512_of(fetched) != digest:
            raise ValueError(f"{release} as fetched does not match the pinned integrity hash")
        os.replace(fetched, tarball)
    return tarball


def unpack_executable(tarball, output):
    with tarfile.open(tarball, "r:gz") as archive:
        member = archive.getmember(MEMBER)
        if not member.isfile():
            raise ValueError(f"{MEMBER} in {tarball} is not a file")
        source = archive.extractfile(member)
        write_beside(output, lambda file: shutil.copyfileobj(source, file, 1 << 20), 0o755)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    version, integrity, cache_dir, output = sys.argv[1:]
    try:
        tarball = fetch_package(version, expected_digest(integrity), pathlib.Path(cache_dir))
        unpack_executable(tarball, pathlib.Path(output))
    except (OSError, ValueError, KeyError, tarfile.TarError) as failure:
        sys.exit(f"Deno {version} could not be fetched: {failure}. To build without it, "
                 "configure with -DTAVRIN_DENO=OFF.")


if __name__ == "__main__":
    main()
