#!/usr/bin/env python3
"""Fails when a folder gives files to two libraries, or when docs/architecture.md's table of the
libraries differs from the build's library graph.

The configuration writes build/layers/library_graph.txt: lines "option<TAB>NAME<TAB>ON|OFF" for
the parts built, then one line per library or executable, "name<TAB>layer<TAB>folders<TAB>links
<TAB>Qt and X11", each list separated by ", ", "-" for none, "(private)" after a private link.
The page's table, the one after the line holding MARKER, has the same five columns; its names
may be in backticks. A library built only with some options (the fakes with the tests or the
fuzz targets, the benchmarks' helper with the benchmarks) need not be in a graph without them.

usage: check_graph.py <library_graph.txt> <architecture.md>
"""
import re
import sys

MARKER = "<!-- library table: test_library_graph compares it with the build -->"
# Libraries defined only when one of the options is ON.
ONLY_WITH = {
    "zuna_fakes": ("ZUNA_BUILD_TESTS", "ZUNA_BUILD_FUZZ"),
    "zuna_bench_figures": ("ZUNA_BUILD_BENCH",),
}


def split_list(cell):
    cell = cell.replace("`", "").strip()
    if cell in ("", "-"):
        return frozenset()
    return frozenset(re.sub(r"\s+", " ", item.strip()) for item in cell.split(","))


def read_graph(lines):
    """(options, {name: (layer, folders, links, qt)}) from the lines of library_graph.txt."""
    options, rows = {}, {}
    for line in lines:
        line = line.rstrip("\n")
        if not line:
            continue
        cells = line.split("\t")
        if cells[0] == "option":
            options[cells[1]] = cells[2] == "ON"
            continue
        name, layer, folders, links, qt = cells
        rows[name] = (layer, split_list(folders), split_list(links), split_list(qt))
    return options, rows


def read_table(lines):
    """{name: (layer, folders, links, qt)} from the page's table, and the faults in reading it."""
    rows, faults = {}, []
    try:
        start = next(i for i, line in enumerate(lines) if MARKER in line) + 1
    except StopIteration:
        return rows, [f"the page has no line '{MARKER}' before its table"]
    body = []
    for line in lines[start:]:
        if not line.strip() and not body:
            continue
        if not line.lstrip().startswith("|"):
            break
        body.append(line)
    for line in body[2:]:  # the header and the rule under it
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 5:
            faults.append(f"table row with {len(cells)} cells, not 5: {line.strip()}")
            continue
        name = cells[0].replace("`", "").strip()
        if name in rows:
            faults.append(f"{name}: two rows in the page's table")
        rows[name] = (cells[2].replace("`", "").strip(), split_list(cells[1]),
                      split_list(cells[3]), split_list(cells[4]))
    if not rows and not faults:
        faults.append("the page's table has no rows")
    return rows, faults


def shared_folders(graph):
    """One fault per folder that gives files to more than one library or executable."""
    owners = {}
    for name, (_, folders, _, _) in graph.items():
        for folder in folders:
            owners.setdefault(folder, []).append(name)
    return [f"folder {folder} gives files to {', '.join(sorted(names))}: one library a folder"
            for folder, names in sorted(owners.items()) if len(names) > 1]


def compare(options, graph, table):
    faults = []
    columns = ("layer", "folders", "links", "Qt / X11")
    for name in sorted(graph):
        if name not in table:
            faults.append(f"{name}: in the build's graph, missing from the page's table")
            continue
        for column, built, written in zip(columns, graph[name], table[name]):
            if built != written:
                def show(v):
                    return v if isinstance(v, str) else ", ".join(sorted(v)) or "-"
                faults.append(f"{name}: the page says {column} {show(written)}, "
                              f"the build has {show(built)}")
    for name in sorted(set(table) - set(graph)):
        needs = ONLY_WITH.get(name)
        if needs and not any(options.get(option, False) for option in needs):
            continue
        faults.append(f"{name}: in the page's table, not in the build's graph")
    return faults


def check(graph_lines, page_lines):
    options, graph = read_graph(graph_lines)
    if not graph:
        return ["the build's graph lists no libraries"]
    table, faults = read_table(page_lines)
    return shared_folders(graph) + faults + compare(options, graph, table)


def self_check():
    """The checker's own cases, so that a broken parser cannot pass every page."""
    graph = ["option\tZUNA_BUILD_BENCH\tOFF",
             "zuna_a\tleaf\tsrc/a\t-\t-",
             "zuna_b\tstate\tsrc/b, src/a\tzuna_a (private)\tCore"]
    page = ["intro", MARKER, "",
            "| library | folder | layer | links | Qt / X11 |",
            "| --- | --- | --- | --- | --- |",
            "| `zuna_a` | `src/a` | leaf | - | - |",
            "| `zuna_b` | `src/a`, `src/b` | state | `zuna_a` | Core |",
            "| `zuna_bench_figures` | `bench` | bench | - | - |",
            "| `zuna_d` | `src/d` | leaf | - | - |",
            "", "after the table"]
    expected = [
        "folder src/a gives files to zuna_a, zuna_b: one library a folder",
        "zuna_b: the page says links zuna_a, the build has zuna_a (private)",
        "zuna_d: in the page's table, not in the build's graph",
    ]
    got = check(graph, page)
    if got != expected:
        print("check_graph: the checker's own cases went wrong:")
        for line in got:
            print("  got:", line)
        for line in expected:
            print("  expected:", line)
        return False
    return True


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if not self_check():
        return 1
    with open(sys.argv[1], encoding="utf-8") as f:
        graph_lines = f.readlines()
    with open(sys.argv[2], encoding="utf-8") as f:
        page_lines = f.read().splitlines()
    faults = check(graph_lines, page_lines)
    for fault in faults:
        print(fault)
    count = sum(1 for line in graph_lines if line.strip() and not line.startswith("option\t"))
    print(f"check_graph: {count} libraries and executables compared, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
