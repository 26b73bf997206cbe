"""The API reference's front page shows the README's ten lines as they are.

    python3 tests/docs/check-ten-lines.py <README.md> <mainpage.md>

The README's blocks marked file=myapp/CMakeLists.txt and file=myapp/main.cpp
(the ones its newcomer test builds and runs) must be, byte for byte, the
front page's first cmake block and first cpp block.
"""
import pathlib
import re
import sys

FENCE = re.compile(r"^```(\w+)(?: +([^\n]*))?\n(.*?)^```\n", re.S | re.M)


def main(readme, mainpage):
    ours = {}
    for language, marks, body in FENCE.findall(pathlib.Path(readme).read_text()):
        if marks in ("file=myapp/CMakeLists.txt", "file=myapp/main.cpp"):
            ours[language] = body
    page = {}
    for language, _, body in FENCE.findall(pathlib.Path(mainpage).read_text()):
        page.setdefault(language, body)
    if set(ours) != {"cmake", "cpp"}:
        print("FAIL: %s lacks the ten lines' file blocks" % readme)
        return 1
    for language in ("cmake", "cpp"):
        if page.get(language) != ours[language]:
            print("FAIL: the %s block of %s is not the README's:\n%s" %
                  (language, mainpage, ours[language]))
            return 1
    print("the front page shows the README's ten lines")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
