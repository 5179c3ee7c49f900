"""Uses the Debian package, unpacked into a scratch root, as two ordinary users would.

Each user is created for the test (useradd) and runs installed_user_session.py as itself
(runuser): two runs of the installed executable, started through a link as the command on
the PATH is, under Xvfb and Openbox, the destination and the language changed in the first
and found again in the second. Then this test, as root,
checks that the user's settings and engine update stamp are in that user's
~/.config/tavrin-video-downloader/, that the user's tools folder was filled from the
package's, that the engine updated itself once, from the user's copy (its other runs only
ask its release), and that nothing was written under the install prefix; and that the second
user's runs left the first user's settings alone.

A stand-in engine, put in the user's tools folder before the first start, answers "-U"
without any network; the package's own engine must not replace it.
"""

import argparse
import hashlib
import json
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

from desktop_session import CheckFailed, check, require_program

APP_NAME = "tavrin-video-downloader"
PREFIX = f"/opt/{APP_NAME}"
MARKER = "installed_layout"
SESSION_TIMEOUT = 900
SESSION_SCRIPT = "installed_user_session.py"
STAND_IN_ENGINE = "#!/bin/sh\necho \"$0 $*\" >> \"$HOME/engine-runs\"\necho 'stand-in: {user}'\n"
USERS = ("a", "b")
X11_SOCKETS = "/tmp/.X11-unix"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the package unpacked with dpkg -x")
    parser.add_argument("--title", required=True)
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def listing(root):
    """Every entry under `root` with its kind, mode, size and modification time."""
    entries = {}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            entries[os.path.relpath(path, root)] = (
                stat.S_IFMT(info.st_mode),
                stat.S_IMODE(info.st_mode),
                info.st_size,
                info.st_mtime_ns,
            )
    return entries


def changes(before, after):
    return sorted(
        [f"new {path}" for path in after.keys() - before.keys()]
        + [f"gone {path}" for path in before.keys() - after.keys()]
        + [f"changed {path}" for path in before.keys() & after.keys()
           if before[path] != after[path]]
    )


def describe_entry(path):
    """A link by its target as written, a file by its content's digest and executable bits."""
    if os.path.islink(path):
        return ("link", os.readlink(path))
    if not os.path.isfile(path):
        return ("missing",)
    with open(path, "rb") as source:
        digest = hashlib.sha256(source.read()).hexdigest()
    return ("file", digest, oct(os.stat(path).st_mode & 0o111))


def owned_by(path, user):
    return os.lstat(path).st_uid == user.pw_uid


def read_json(path):
    with open(path, encoding="utf-8") as source:
        return json.load(source)


class TestUsers:
    """Creates ordinary users with homes in a scratch folder; removes them on exit."""

    def __init__(self):
        self.base = tempfile.mkdtemp(prefix="tavrin-users-")
        os.chmod(self.base, 0o755)
        self.names = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for name in self.names:
            subprocess.run(["userdel", "--remove", name], check=False, capture_output=True)
        shutil.rmtree(self.base, ignore_errors=True)
        return False

    def create(self, label):
        name = f"tvd-{label}-{os.getpid()}"
        home = os.path.join(self.base, name)
        result = subprocess.run(
            ["useradd", "--create-home", "--home-dir", home, "--shell", "/bin/sh", "--user-group",
             name],
            capture_output=True,
            text=True,
            check=False,
        )
        check(result.returncode == 0, f"useradd {name} failed: {result.stderr.strip()}")
        self.names.append(name)
        return pwd.getpwnam(name)


def as_user(user, args, **kwargs):
    """Runs `args` as `user`, with its own HOME and none of this process's XDG folders."""
    env = {
        key: value
        for key, value in os.environ.items()
        if not key.startswith("XDG_") and key not in ("HOME", "USER", "LOGNAME")
    }
    return subprocess.run(["runuser", "-u", user.pw_name, "--", *args], env=env, **kwargs)


def put_stand_in_engine(user):
    """The user's own engine, as if it had updated itself before: kept, never replaced."""
    tools = os.path.join(user.pw_dir, ".local", "share", APP_NAME, "tools")
    engine = os.path.join(tools, "yt-dlp")
    as_user(user, ["mkdir", "-p", tools], check=True)
    with open(engine, "w", encoding="ascii") as script:
        script.write(STAND_IN_ENGINE.format(user=user.pw_name))
    os.chown(engine, user.pw_uid, user.pw_gid)
    os.chmod(engine, 0o755)
    return engine


def command_link(user, executable):
    """The command as the package puts it on the PATH: a link in a bin folder to the
    executable, which must still find its installed layout beside the link's target."""
    bin_dir = os.path.join(user.pw_dir, "bin")
    link = os.path.join(bin_dir, APP_NAME)
    as_user(user, ["mkdir", "-p", bin_dir], check=True)
    as_user(user, ["ln", "-s", executable, link], check=True)
    return link


def run_user_session(user, scripts, executable, title, destination, output_dir):
    os.makedirs(output_dir, exist_ok=True)
    os.chown(output_dir, user.pw_uid, user.pw_gid)
    result = as_user(
        user,
        [
            sys.executable,
            "-B",
            os.path.join(scripts, SESSION_SCRIPT),
            "--executable",
            executable,
            "--title",
            title,
            "--destination",
            destination,
            "--output-dir",
            output_dir,
        ],
        cwd=user.pw_dir,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        timeout=SESSION_TIMEOUT,
        check=False,
    )
    for line in result.stdout.splitlines():
        print(f"  [{user.pw_name}] {line}", flush=True)
    check(
        result.returncode == 0,
        f"the session of {user.pw_name} failed (exit {result.returncode})",
    )


def check_user_files(user, app_dir, destination):
    """The settings and the stamp in the user's configuration folder, the tools in the
    user's data folder; returns the settings file's text."""
    config = os.path.join(user.pw_dir, ".config", APP_NAME)
    settings_path = os.path.join(config, "settings.json")
    check(os.path.isfile(settings_path), f"{settings_path} was not written")
    check(owned_by(settings_path, user), f"{settings_path} is not owned by {user.pw_name}")
    settings = read_json(settings_path)
    print(f"{user.pw_name}: settings.json {settings}", flush=True)
    check(
        settings.get("language") == "ja",
        f"{settings_path} has language {settings.get('language')!r}, not 'ja'",
    )
    check(
        settings.get("destination") == destination,
        f"{settings_path} has destination {settings.get('destination')!r}, not {destination!r}",
    )
    stamp = os.path.join(config, "engine_update_check.txt")
    check(os.path.isfile(stamp), f"the engine update stamp {stamp} was not written")

    tools = os.path.join(user.pw_dir, ".local", "share", APP_NAME, "tools")
    for tool in ("ffmpeg", "ffprobe"):
        packaged = os.path.join(app_dir, "tools", tool)
        copied = os.path.join(tools, tool)
        check(
            describe_entry(copied) == describe_entry(packaged),
            f"{copied} is {describe_entry(copied)}, not a copy of the package's tools/{tool}, "
            f"which is {describe_entry(packaged)}",
        )
    engine = os.path.join(tools, "yt-dlp")
    with open(engine, encoding="ascii") as script:
        check(
            script.read() == STAND_IN_ENGINE.format(user=user.pw_name),
            f"{engine}, the user's own engine, was replaced",
        )
    with open(os.path.join(user.pw_dir, "engine-runs"), encoding="utf-8") as runs:
        lines = runs.read().splitlines()
    # Each start also asks the engine its release, to learn whether it takes the JavaScript
    # runtime; that is no update.
    updates = [line for line in lines if line != f"{engine} --ignore-config --version"]
    check(
        updates == [f"{engine} --ignore-config -U"],
        f"the engine ran {lines} in two runs within a day, not once as "
        f"{engine} --ignore-config -U",
    )
    with open(settings_path, encoding="utf-8") as source:
        return source.read()


def installed_package(arguments):
    check(os.geteuid() == 0, "this test creates users: run it as root")
    for program, package in (("useradd", "passwd"), ("runuser", "util-linux")):
        require_program(program, package)
    app_dir = os.path.join(arguments.root, PREFIX.lstrip("/"))
    executable = os.path.join(app_dir, APP_NAME)
    check(os.path.isfile(os.path.join(app_dir, MARKER)), f"the package lays no {MARKER} marker")
    # An ordinary user must reach the unpacked tree, as under / it would.
    os.chmod(arguments.root, 0o755)
    # The publisher's configuration: no release check, so nothing leaves 127.0.0.1.
    with open(os.path.join(app_dir, "app_config.json"), "w", encoding="ascii") as config:
        json.dump({"auto_check_updates": False}, config)
    before = listing(arguments.root)
    # Xvfb, started by an ordinary user, would make the shared socket folder that user's.
    os.makedirs(X11_SOCKETS, exist_ok=True)
    os.chown(X11_SOCKETS, 0, 0)
    os.chmod(X11_SOCKETS, 0o1777)

    with TestUsers() as users:
        # The user runs the session scripts from a copy it can read, wherever the sources lie.
        scripts = os.path.join(users.base, "scripts")
        here = os.path.dirname(os.path.abspath(__file__))
        shutil.copytree(here, scripts, ignore=shutil.ignore_patterns("__pycache__"))
        kept = {}
        for label in USERS:
            user = users.create(label)
            destination = os.path.join(user.pw_dir, f"Videos {label}")
            put_stand_in_engine(user)
            run_user_session(
                user,
                scripts,
                command_link(user, executable),
                arguments.title,
                destination,
                os.path.join(users.base, f"shots-{label}"),
            )
            kept[user.pw_name] = (user, check_user_files(user, app_dir, destination))
            written = changes(before, listing(arguments.root))
            check(not written, f"the runs of {user.pw_name} wrote under the prefix: {written}")
        # Each user's settings are their own: the second user's runs left the first's alone.
        for name, (user, text) in kept.items():
            path = os.path.join(user.pw_dir, ".config", APP_NAME, "settings.json")
            with open(path, encoding="utf-8") as source:
                check(source.read() == text, f"{path} changed after {name}'s own runs")
        os.makedirs(arguments.output_dir, exist_ok=True)
        for label in USERS:
            shot = os.path.join(users.base, f"shots-{label}", "installed-second-run.png")
            if os.path.isfile(shot):
                shutil.copy(shot, os.path.join(arguments.output_dir, f"installed-{label}.png"))


def main():
    arguments = parse_arguments()
    try:
        installed_package(arguments)
    except CheckFailed as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    print("PASS: installed-package", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
