#!/usr/bin/env python3
"""Makes orvoctl(1) from the tool's own help, so that the page says what --help says.

help2man turns `orvoctl --help` into the page; each command's help (`orvoctl COMMAND --help`) is added to the
description, one subsection a command, and the help's "Exit status:" paragraph becomes a section of its own.

Usage: orvoctl_page.py ORVOCTL VERSION STATIC_INCLUDE OUTPUT
"""
import re
import subprocess
import sys
import tempfile


def help_of(orvoctl, *arguments):
    return subprocess.run([orvoctl, *arguments, "--help"], check=True, capture_output=True, text=True).stdout


def roff(text):
    """Text as roff: backslashes and hyphens escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def command_names(tool_help):
    """The first word of every line of the tool help's "Commands:" block."""
    block = re.search(r"^Commands:\n((?:  \S.*\n)+)", tool_help, re.MULTILINE)
    if block is None:
        sys.exit("orvoctl --help lists no commands")
    return [line.split()[0] for line in block.group(1).splitlines()]


def command_section(command_help):
    """One command's help as a subsection: its usage as the heading, paragraphs, and its options as tagged
    paragraphs ("  -o, --output FILE   text", continued by lines indented further)."""
    lines = command_help.rstrip("\n").split("\n")
    usage = re.match(r"Usage: (orvoctl) \[--simulate\] \[--trace FILE\] \[--device NODE\] (.*)$", lines[0])
    if usage is None:
        sys.exit("unexpected command help: " + lines[0])
    out = [".SS \"" + roff(usage.group(1) + " " + usage.group(2)) + "\""]
    for line in lines[1:]:
        option = re.match(r"^  (-\S.*?)   +(\S.*)$", line)
        if not line.strip():
            out.append(".PP")
        elif option:
            out += [".TP", "\\fB" + roff(option.group(1)) + "\\fR", roff(option.group(2))]
        else:
            out.append(roff(line.strip()))
    # A blank line right after the usage starts the text anyway.
    return "\n".join(line for i, line in enumerate(out) if not (i == 1 and line == ".PP")) + "\n"


def main():
    orvoctl, version, static_include, output = sys.argv[1:5]
    sections = "".join(command_section(help_of(orvoctl, name)) for name in command_names(help_of(orvoctl)))
    with tempfile.NamedTemporaryFile("w", suffix=".h2m") as commands:
        commands.write("[>DESCRIPTION]\n" + sections)
        commands.flush()
        page = subprocess.run(
            ["help2man", "--no-info", "--version-string=" + version,
             "--name=configure the Orvo keyboard from the command line",
             "--include=" + static_include, "--include=" + commands.name, orvoctl],
            check=True, capture_output=True, text=True).stdout
    page, found = re.subn(r'^\.SS "Exit status:"$', '.SH "EXIT STATUS"', page, flags=re.MULTILINE)
    if found != 1:
        sys.exit("orvoctl --help has no \"Exit status:\" paragraph")
    with open(output, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    main()
