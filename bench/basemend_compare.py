#!/usr/bin/env python3
"""Runs two builds of BASEMEND over the same inputs and compares every output byte.

For each input both programs run in turn in the same scratch place (same paths,
same file times, TEMP, LC_ALL=C, TZ=UTC0, the program copied to the same path),
and everything they leave is compared: standard output, standard error, the
exit status, and every file of the place afterwards (the textbase files, the
lock file, the marker, tempsaved texts, the log and a work file left behind).
A run that succeeds is followed by a second run on what it left, compared the
same way.

Inputs:
  - the bundled sample (<build>/sample);
  - the benchmark's textbases (800 and 3,200 texts, both key layouts);
  - fixture textbases from basemend_sample over a grid of sizes, some with
    tempsaved texts, a leftover marker or BASEMEND.ORQ beside the program;
  - the update fuzz corpora given (each input split into the eight files as
    the harness does) and the scan fuzz corpora (each input as BASEMEND.ORQ
    and as the target's text file of a small sample textbase);
  - seeded byte mutations of the fixture and corpus inputs.

  bench/basemend_compare.py --old OLD/basemend --new NEW/basemend \\
      --sample-bin build/bin/basemend_sample --bundled build/sample \\
      [--update-corpus DIR ...] [--scan-corpus DIR ...] [--mutations 3] [--jobs 6]

Prints how many inputs agreed; exits 1 when any differed.
"""

import argparse
import concurrent.futures
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

FIXED_TIME = 1709287200  # 2024-03-01 10:00 UTC, every input file's time
EXTENSIONS = ["ORQ", "KEY", "TKY", "TIX", "TPT", "FTX", "FKY"]


class Case:
    """One input: files by place-relative path, symbolic links (path -> what
    it names, relative to the link's directory) and the textbase argument."""

    def __init__(self, name, files, argument, links=None):
        self.name = name
        self.files = files
        self.argument = argument
        self.links = links or {}


def read_dir(path):
    return {name: open(os.path.join(path, name), "rb").read() for name in sorted(os.listdir(path))}


def sample_files(sample_bin, name, texts, added, body, layout="spread"):
    with tempfile.TemporaryDirectory() as gen:
        subprocess.run([sample_bin, gen, name, str(texts), str(added), str(body), layout],
                       check=True)
        return read_dir(gen)


def textbase_case(name, generated, base, argument=None, extra=None):
    """A case from a generated directory: the seven files in tb/, BASEMEND.ORQ
    in the current directory."""
    files = {}
    for file_name, data in generated.items():
        if file_name == "BASEMEND.ORQ":
            files["cwd/BASEMEND.ORQ"] = data
        else:
            files["tb/" + file_name] = data
    files.update(extra or {})
    return Case(name, files, argument or "../tb/" + base)


def first_current_record(text_file):
    """The first current record of a text file, from its 0xFE up to its terminator."""
    at = text_file.find(b"\xfe\x72", 18)
    if at < 0:
        return None
    end = text_file.find(b"\x00", text_file.find(b"\xff", at))
    return text_file[at:end] if end > at else None


def tempsaved_file(text_file, record):
    header = bytearray(text_file[:18])
    header[3:5] = b"\x01\x01"
    return bytes(header) + record


def split_fuzz_input(data, count=8):
    """The files of an input of the several-files layout (testing/fuzz_input.h)."""
    files, at = [], 0
    for _ in range(count):
        if at + 2 > len(data):
            files.append(b"")
            continue
        (length,) = struct.unpack_from("<H", data, at)
        at += 2
        files.append(data[at:at + length])
        at += length
    return files


def fixture_cases(sample_bin):
    cases = []
    grid = [(0, 0, 40), (1, 0, 8), (1, 1, 60), (2, 1, 500), (3, 2, 60), (5, 1, 3000),
            (8, 3, 120), (13, 5, 60), (40, 14, 200), (100, 34, 80), (300, 101, 40),
            (270, 10, 8), (1000, 250, 300)]
    for texts, added, body in grid:
        for layout in ("spread", "chained"):
            generated = sample_files(sample_bin, "PROJECTS", texts, added, body, layout)
            label = "fixture %d+%d body %d %s" % (texts, added, body, layout)
            cases.append(textbase_case(label, generated, "PROJECTS", "../tb/projects"))
            if layout == "chained":
                continue
            record = first_current_record(generated["PROJECTS.ORQ"])
            if record:
                extra = {"tb/PROJECTS._01": tempsaved_file(generated["PROJECTS.ORQ"], record),
                         "tb/PROJECTS._X2": tempsaved_file(generated["PROJECTS.ORQ"], record[:5])}
                cases.append(textbase_case(label + " with tempsaved texts", generated,
                                           "PROJECTS", extra=extra))
            if texts in (8, 100, 1000):
                cases.append(textbase_case(label + " with leftover marker", generated,
                                           "PROJECTS", extra={"tb/PROJECTS.$00": b"left"}))
                # Two names for one file: the two free-space files, the
                # three 1,1 index and list files, BASEMEND.ORQ and the text file.
                for links in ({"tb/PROJECTS.FKY": "PROJECTS.FTX"},
                              {"tb/PROJECTS.TPT": "PROJECTS.TIX", "tb/PROJECTS.TKY": "PROJECTS.TIX"},
                              {"cwd/BASEMEND.ORQ": "../tb/PROJECTS.ORQ"}):
                    case = textbase_case(label + " with links " + ", ".join(sorted(links)),
                                         generated, "PROJECTS")
                    for link in links:
                        del case.files[link]
                    case.links = links
                    cases.append(case)
                moved = {"tb/" + k: v for k, v in generated.items() if k != "BASEMEND.ORQ"}
                moved["prog/BASEMEND.ORQ"] = generated["BASEMEND.ORQ"]
                cases.append(Case(label + " with BASEMEND.ORQ beside the program", moved,
                                  "../tb/PROJECTS"))
    return cases


def update_corpus_cases(directories):
    cases = []
    names = ["tb/FZ." + e for e in EXTENSIONS] + ["cwd/BASEMEND.ORQ"]
    for directory in directories:
        for entry in sorted(os.listdir(directory)):
            data = open(os.path.join(directory, entry), "rb").read()
            files = dict(zip(names, split_fuzz_input(data)))
            cases.append(Case("update corpus %s" % entry, files, "../tb/fz"))
    return cases


def scan_corpus_cases(directories, sample_bin):
    generated = sample_files(sample_bin, "SEED", 20, 6, 90)
    target_header = generated["SEED.ORQ"][:18]
    cases = []
    for directory in directories:
        for entry in sorted(os.listdir(directory)):
            data = open(os.path.join(directory, entry), "rb").read()
            if len(data) >= 18:
                as_supplemental = bytearray(data)
                as_supplemental[0:5] = b"ORQ\x00\x02"
                as_supplemental[5:13] = target_header[5:13]
                as_target = target_header + data[18:]
            else:
                as_supplemental = as_target = data
            with_supplemental = dict(generated, **{"BASEMEND.ORQ": bytes(as_supplemental)})
            cases.append(textbase_case("scan corpus %s as supplemental" % entry,
                                       with_supplemental, "SEED"))
            with_target = dict(generated, **{"SEED.ORQ": bytes(as_target)})
            cases.append(textbase_case("scan corpus %s as target" % entry, with_target, "SEED"))
    return cases


def mutated(cases, count, seed):
    out = []
    rng = random.Random(seed)
    for case in cases:
        for k in range(count):
            files = dict(case.files)
            candidates = [p for p, d in files.items() if d]
            if not candidates:
                continue
            path = rng.choice(sorted(candidates))
            data = bytearray(files[path])
            kind = rng.randrange(4)
            if kind == 3 and len(data) > 18:
                del data[rng.randrange(18, len(data)):]
            else:
                for _ in range(1 + rng.randrange(4)):
                    at = rng.randrange(len(data))
                    data[at] = rng.choice([0x00, 0xFE, 0xFF, 0x72, 0x92, 0x82, rng.randrange(256)])
            files[path] = bytes(data)
            out.append(Case("%s, mutation %d of %s" % (case.name, k, path), files,
                            case.argument))
    return out


def digest(path):
    """Length and SHA-256 of a file, read in pieces (a damaged index can make a
    run write far behind a file's end, leaving a large sparse file)."""
    sha = hashlib.sha256()
    length = 0
    with open(path, "rb") as f:
        for piece in iter(lambda: f.read(1 << 20), b""):
            sha.update(piece)
            length += len(piece)
    return (length, sha.hexdigest())


def snapshot(place):
    result = {}
    for dirpath, _, filenames in os.walk(place):
        for file_name in filenames:
            full = os.path.join(dirpath, file_name)
            relative = os.path.relpath(full, place)
            if relative == "prog/basemend":
                continue
            if os.path.islink(full):
                result[relative] = ("link", os.readlink(full))
            else:
                result[relative] = digest(full)
    return result


def run_once(program, place, case):
    """Sets up the place, runs the program, returns what it left."""
    shutil.rmtree(place, ignore_errors=True)
    for sub in ("cwd", "tb", "tmp", "prog"):
        os.makedirs(os.path.join(place, sub))
    for relative, data in case.files.items():
        path = os.path.join(place, relative)
        with open(path, "wb") as out:
            out.write(data)
        os.utime(path, (FIXED_TIME, FIXED_TIME))
    for relative, target in case.links.items():
        os.symlink(target, os.path.join(place, relative))
    # A hard link, not a copy: a copy's open descriptor, inherited by a
    # program another thread starts at that moment, would make this one's
    # start fail with "Text file busy".
    os.link(program, os.path.join(place, "prog", "basemend"))
    return run_again(place, case)


def run_again(place, case):
    env = {"TEMP": os.path.join(place, "tmp") + "/", "LC_ALL": "C", "TZ": "UTC0",
           "PATH": "/usr/bin:/bin"}
    minute = int(time.time() // 60)
    result = subprocess.run([os.path.join(place, "prog", "basemend"), case.argument],
                            cwd=os.path.join(place, "cwd"), env=env, capture_output=True,
                            timeout=120)
    return {"minute": minute, "end_minute": int(time.time() // 60), "exit": result.returncode,
            "out": result.stdout, "err": result.stderr, "files": snapshot(place)}


def run_pair(old, new, place, case):
    """Both programs on the case (and again on what a successful run left)."""
    for _ in range(3):
        runs = []
        for program in (old, new):
            first = run_once(program, place, case)
            second = run_again(place, case) if first["exit"] == 0 else None
            runs.append((first, second))
        minutes = {run[key] for pair in runs for run in pair if run is not None
                   for key in ("minute", "end_minute")}
        if len(minutes) == 1:
            break  # the log's times were all taken in one minute
    return runs


def describe_difference(a, b):
    for key in ("exit", "out", "err"):
        if a[key] != b[key]:
            return "%s: %r / %r" % (key, a[key][:300] if key != "exit" else a[key],
                                     b[key][:300] if key != "exit" else b[key])
    names = sorted(set(a["files"]) | set(b["files"]))
    for name in names:
        if a["files"].get(name) != b["files"].get(name):
            return "file %s differs (%s / %s bytes)" % (
                name, a["files"].get(name, (None,))[0], b["files"].get(name, (None,))[0])
    return None


def compare(old, new, place, case):
    (old_first, old_second), (new_first, new_second) = run_pair(old, new, place, case)
    difference = describe_difference(old_first, new_first)
    if difference is None and (old_second is None) != (new_second is None):
        difference = "only one program ran a second time"
    if difference is None and old_second is not None:
        difference = describe_difference(old_second, new_second)
        if difference:
            difference = "second run: " + difference
    return case.name, old_first["exit"], difference


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--sample-bin", required=True)
    parser.add_argument("--bundled")
    parser.add_argument("--update-corpus", nargs="*", default=[])
    parser.add_argument("--scan-corpus", nargs="*", default=[])
    parser.add_argument("--mutations", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--no-bench", action="store_true",
                        help="leave out the benchmark's textbases")
    parser.add_argument("--only", help="run only the inputs whose name contains this text")
    args = parser.parse_args()

    groups = []
    if args.bundled:
        groups.append(("bundled sample", [textbase_case("bundled sample", read_dir(args.bundled),
                                                        "SAMPLE")]))
    if not args.no_bench:
        bench = []
        for texts in (800, 3200):
            for layout in ("spread", "chained"):
                bench.append(textbase_case(
                    "bench %d %s" % (texts, layout),
                    sample_files(args.sample_bin, "BENCH", texts, texts // 4, 4000, layout),
                    "BENCH"))
        groups.append(("benchmark textbases", bench))
    fixtures = fixture_cases(args.sample_bin)
    groups.append(("fixture textbases", fixtures))
    update_corpus = update_corpus_cases(args.update_corpus)
    groups.append(("update fuzz corpus", update_corpus))
    scan_corpus = scan_corpus_cases(args.scan_corpus, args.sample_bin)
    groups.append(("scan fuzz corpus", scan_corpus))
    small_fixtures = [c for c in fixtures if len(c.files.get("tb/PROJECTS.ORQ", b"")) < 200000]
    groups.append(("mutations", mutated(small_fixtures + update_corpus + scan_corpus,
                                        args.mutations, 20260301)))

    if args.only:
        groups = [(label, [c for c in cases if args.only in c.name]) for label, cases in groups]

    scratch = tempfile.mkdtemp(prefix="basemend-compare.")
    # Both programs are copied once, before any run starts, beside the places
    # they are linked into.
    programs = {}
    for label, program in (("old", args.old), ("new", args.new)):
        programs[label] = os.path.join(scratch, label + "-basemend")
        shutil.copy2(program, programs[label])
    places = [os.path.join(scratch, "p%d" % k) for k in range(args.jobs)]
    free = list(places)
    total_agreed = total = 0
    failures = []
    try:
        for label, cases in groups:
            agreed = 0
            exits = {}
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                pending = {}
                queue = list(cases)
                while queue or pending:
                    while queue and free:
                        case = queue.pop(0)
                        place = free.pop()
                        pending[pool.submit(compare, programs["old"], programs["new"], place,
                                            case)] = place
                    done, _ = concurrent.futures.wait(
                        pending, return_when=concurrent.futures.FIRST_COMPLETED)
                    for future in done:
                        free.append(pending.pop(future))
                        name, status, difference = future.result()
                        exits[status] = exits.get(status, 0) + 1
                        if difference is None:
                            agreed += 1
                        else:
                            failures.append((name, difference))
            total += len(cases)
            total_agreed += agreed
            print("%-22s %5d inputs, %5d agreed   (exit statuses: %s)" % (
                label, len(cases), agreed,
                ", ".join("%d: %d" % (k, v) for k, v in sorted(exits.items()))))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%-22s %5d inputs, %5d agreed" % ("all", total, total_agreed))
    for name, difference in failures[:20]:
        print("DIFFERS: %s: %s" % (name, difference))
    return 0 if total_agreed == total else 1


if __name__ == "__main__":
    sys.exit(main())
