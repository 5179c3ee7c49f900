"""scripts/check-include-floors over small trees of its own: what it lets through and what it
reports, with the file and line."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(sys.argv.pop(1))


def run(files: dict[str, str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as root:
        src = pathlib.Path(root, "src")
        for name, text in files.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, "-B", CHECK, src], capture_output=True,
                              text=True, check=False)


class IncludeFloors(unittest.TestCase):
    def test_downwards_and_sideways_pass(self):
        result = run({
            "base/paths.h": "#pragma once\n#include <QString>\n",
            "engine/tool_set.h": '#include "base/paths.h"\n#include "engine/child_process.h"\n',
            "app/app.cpp": '#include "engine/tool_set.h"\n#include "app/app.h"\n',
        })
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_each_include_upwards_is_named_with_its_line(self):
        result = run({
            "base/worker_queue.h": '#pragma once\n\n#include "app/app.h"\n',
            "persistence/settings_file.cpp": ('#include "persistence/settings_file.h"\n'
                                              '  #  include "download/list_quality.h"\n'),
            "download/run.cpp": '#include "analysis/format_item.h"\n',
        })
        self.assertEqual(result.returncode, 1)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 2, result.stderr)
        self.assertRegex(lines[0], r"base/worker_queue\.h:3: base/ includes app/")
        self.assertRegex(lines[1], r"persistence/settings_file\.cpp:2: persistence/ includes "
                                   r"download/")

    def test_a_folder_outside_the_floors_fails(self):
        result = run({"gadgets/gadget.h": "#pragma once\n",
                      "app/app.cpp": '#include "widgets/thing.h"\n'})
        self.assertEqual(result.returncode, 1)
        self.assertIn("gadgets: a folder no floor names", result.stderr)
        self.assertIn("app/app.cpp:1: includes widgets/, which no floor names", result.stderr)


if __name__ == "__main__":
    unittest.main()
