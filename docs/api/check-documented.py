"""Fails when a public declaration of the API reference has no description.

Doxygen warns of most undocumented declarations, but not of enumeration
values or constructors; this reads its XML output for every class, struct,
function, field, enumeration and enumeration value that is not private.

    python3 check-documented.py <doxygen xml folder>
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

KINDS = {"function", "variable", "enum", "typedef"}


def described(element):
    return any(
        "".join(part.itertext()).strip()
        for part in element.findall("briefdescription") + element.findall("detaileddescription"))


def where(element):
    location = element.find("location")
    return "%s:%s" % (location.get("file"), location.get("line"))


def undocumented(path):
    root = ElementTree.parse(path).getroot()
    for compound in root.iter("compounddef"):
        if compound.get("kind") in ("class", "struct") and not described(compound):
            yield "%s: %s is not documented" % (where(compound), compound.findtext("compoundname"))
    for member in root.iter("memberdef"):
        if member.get("kind") not in KINDS or member.get("prot") == "private":
            continue
        if not described(member):
            yield "%s: %s is not documented" % (where(member), member.findtext("name"))
        for value in member.findall("enumvalue"):
            if not described(value):
                yield "%s: enumeration value %s is not documented" % (
                    where(member), value.findtext("name"))


def main(folder):
    missing = set()
    for path in sorted(pathlib.Path(folder).glob("*.xml")):
        missing.update(undocumented(path))
    for line in sorted(missing):
        print(line, file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
