"""The program names its controls by the ids of resources/ResourceIds.h: no
call that takes a control id is handed a bare number. Numbers repeat from
one dialog template to the next (1015 is a check box in one, an edit in
another), so a number says nothing about which control is meant."""

import os
import re
import unittest

ROOT = os.environ.get("ORV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

# The framework's calls whose first argument is a control id, the data
# exchange (its id after the exchange), a template's control, and a child
# control made with its id as the last argument.
FIRST_ARGUMENT = re.compile(
    r"\b(GetDlgItem|SetDlgItemText|GetDlgItemText|SetDlgItemInt|GetDlgItemInt|CheckDlgButton|"
    r"IsDlgButtonChecked|SendDlgItemMessage|MapCommand|MapClicked|MapNotify|Control)\(\s*-?\d+\s*[,)]")
EXCHANGE = re.compile(r"\bDDX_\w+\(\s*\w+\s*,\s*\d+\s*,")
CHILD = re.compile(r"\bCreate\(.*,\s*(this|&\w+)\s*,\s*\d+\s*\)")
# The program's sources; the tests may drive a control by its number.
SKIPPED = {"tests", "build", ".git"}


def bare_ids(text):
    """The lines of text (number, line) that hand a bare number as a control id."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("//", 1)[0]
        if FIRST_ARGUMENT.search(code) or EXCHANGE.search(code) or CHILD.search(code):
            found.append((number, line.strip()))
    return found


def program_sources():
    for folder, subfolders, files in os.walk(ROOT):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


class ControlIdsTest(unittest.TestCase):
    def test_the_scanner_tells_a_bare_number_from_a_name(self):
        flagged = [
            "GetDlgItem(1021)->EnableWindow(false);",
            "  DDX_Check(dx, 1023, tasks.doHAtom);",
            "MapCommand(1059, EN_CHANGE, [this] { OnInputChanged(); });",
            "Control(1012, K::Edit, \"\", kEdit, 63, 19, 62, 14),",
            "readouts.banner.Create(kStyle, PlaceholderRect(IDC_BANNER_FRAME), this, 108);",
            "banner->Create(style, rect, &dialog, 108);",
        ]
        named = [
            "GetDlgItem(IDC_QUOTAS)->EnableWindow(false);",
            "DDX_Check(dx, IDC_TASKS_DO_HATOM, tasks.doHAtom);",
            "Control(IDC_STATIC, K::Static, \"Mois\", 0, 265, 252, 16, 8),",
            "Control(IDOK, K::DefPushButton, \"OK\", ctl::TabStop, 95, 105, 50, 14),",
            "readouts.banner.Create(kStyle, PlaceholderRect(IDC_BANNER_FRAME), this, IDC_BANNER);",
            "// GetDlgItem(1021) in a comment",
            "SetTimer(1, 1000);",
        ]
        for line in flagged:
            self.assertTrue(bare_ids(line), line)
        for line in named:
            self.assertFalse(bare_ids(line), line)

    def test_no_program_source_names_a_control_by_its_number(self):
        faults = []
        for path in program_sources():
            with open(path, encoding="utf-8") as source:
                for number, line in bare_ids(source.read()):
                    faults.append(f"{os.path.relpath(path, ROOT)}:{number}: {line}")
        self.assertEqual(faults, [], "name these controls in resources/ResourceIds.h:\n" + "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
