"""Runs the newcomer's path of the README: its fenced blocks, in order.

    python3 tools/test-docs.py <README.md> <packages folder> <work folder>

Blocks are marked after the fence's language:
  ```<lang> file=<path>   written to <path> under the work folder;
  ```sh test              run by sh -e in the work folder, HOME being a
                          folder of its own there;
  ```text output          what the last `sh test` block printed, line for line;
  ```sh ci                run by CI itself (the SDK lane), not here: here
                          build/sdk/packages is the packages folder given.
The README must hold at least one block of each kind but `ci`.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^```(\w+)(?: +([^\n]*))?\n(.*?)^```\n", re.S | re.M)


def blocks(text):
    for match in FENCE.finditer(text):
        yield match.group(1), (match.group(2) or "").split(), match.group(3)


def main(readme, packages, work):
    work = pathlib.Path(work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    (work / "home").mkdir(parents=True)
    (work / "build" / "sdk").mkdir(parents=True)
    os.symlink(pathlib.Path(packages).resolve(), work / "build" / "sdk" / "packages")
    env = dict(os.environ, HOME=str(work / "home"))
    seen = set()
    printed = None
    for language, marks, body in blocks(pathlib.Path(readme).read_text()):
        files = [mark[5:] for mark in marks if mark.startswith("file=")]
        if files:
            path = work / files[0]
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(body)
            seen.add("file")
        elif language == "sh" and "test" in marks:
            print("$ " + body.rstrip().replace("\n", "\n$ "), flush=True)
            run = subprocess.run(["sh", "-e", "-c", body], cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            printed = run.stdout
            if run.returncode != 0:
                print(printed)
                print("FAIL: the block above exited with %d" % run.returncode)
                return 1
            seen.add("test")
        elif language == "text" and "output" in marks:
            last = printed.strip().splitlines()[-len(body.strip().splitlines()):] if printed else []
            if printed is None or last != body.strip().splitlines():
                print("FAIL: the last block printed\n%s\nnot\n%s" % (printed, body))
                return 1
            seen.add("output")
    missing = {"file", "test", "output"} - seen
    if missing:
        print("FAIL: %s has no block marked %s" % (readme, ", ".join(sorted(missing))))
        return 1
    print("the README's newcomer path works")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
