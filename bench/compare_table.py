"""Reads bench/compare's JSON files and prints one table: each figure's min and median over the rounds
(min of the mins, median of the medians), for every build measured, beside its goal."""
import glob
import json
import os
import statistics
import sys

folder, names = sys.argv[1], sys.argv[2:]


def runs(name, program):
    found = []
    for path in sorted(glob.glob(os.path.join(folder, f"{name}-{program}-*.json"))):
        try:
            with open(path) as f:
                found.append(json.load(f).get("benchmarks", []))
        except (OSError, ValueError):
            pass
    return found


def values(name, program, bench, counter, match=lambda a, b: a == b):
    out = []
    for run in runs(name, program):
        for b in run:
            if match(b.get("name", ""), bench) and counter in b:
                out.append(float(b[counter]))
    return out


def starts(a, b):
    return a.startswith(b)


def spread(name, program, bench, lo, mid, match=lambda a, b: a == b, scale=1.0, digits=2):
    mins = values(name, program, bench, lo, match)
    meds = values(name, program, bench, mid, match)
    if not meds:
        return "-"
    return f"{min(mins) * scale:.{digits}f} / {statistics.median(meds) * scale:.{digits}f}"


def one(name, program, bench, counter, match=lambda a, b: a == b, scale=1.0, digits=2, how=statistics.median):
    v = values(name, program, bench, counter, match)
    return "-" if not v else f"{how(v) * scale:.{digits}f}"


def mean_over_levels(name, counter, prefix="LevelWhileSliding/"):
    per_run = []
    for run in runs(name, "frames"):
        v = [float(b[counter]) for b in run if b.get("name", "").startswith(prefix) and counter in b]
        if v:
            per_run.append(sum(v) / len(v))
    return "-" if not per_run else f"{statistics.median(per_run):.3f} (worst level {max(float(b.get(counter, 0)) for run in runs(name, 'frames') for b in run if b.get('name', '').startswith(prefix)):.2f})"


W = "window"
rows = [
    ("frame on the largest level while sliding, ms (min / median)", "median <= 4",
     lambda n: spread(n, W, "BM_FrameWhileSliding/iterations:600/manual_time", "game_min_ms", "game_median_ms")),
    ("  its p99, ms", "", lambda n: one(n, W, "BM_FrameWhileSliding/iterations:600/manual_time", "game_p99_ms")),
    ("  baseline clear and swap, ms (min / median)", "",
     lambda n: spread(n, W, "BM_FrameWhileSliding/iterations:600/manual_time", "base_min_ms", "base_median_ms")),
    ("start to first menu frame, no sound, ms (min / median)", "<= baseline + 40",
     lambda n: spread(n, W, "BM_StartToFirstFrame/sound:0/first:0/iterations:9/manual_time", "game_min_ms", "game_median_ms", digits=0)),
    ("  with sound, ms (min / median)", "",
     lambda n: spread(n, W, "BM_StartToFirstFrame/sound:1/first:0/iterations:9/manual_time", "game_min_ms", "game_median_ms", digits=0)),
    ("  baseline, ms (min / median)", "",
     lambda n: spread(n, W, "BM_StartToFirstFrame/sound:0/first:0/iterations:9/manual_time", "base_min_ms", "base_median_ms", digits=0)),
    ("  over the baseline, no sound, ms (median)", "<= 40",
     lambda n: one(n, W, "BM_StartToFirstFrame/sound:0/first:0/iterations:9/manual_time", "over_ms", digits=0)),
    ("  a first start (empty caches), over the baseline, ms (median)", "<= 40",
     lambda n: one(n, W, "BM_StartToFirstFrame/sound:0/first:1/iterations:9/manual_time", "over_ms", digits=0)),
    ("resident memory over the baseline, no sound, MB (median)", "<= 30",
     lambda n: one(n, W, "BM_ResidentMemory/music:0/first:0/iterations:3", "over_MB", digits=1)),
    ("  a first start (empty caches), no sound, MB (median)", "<= 30",
     lambda n: one(n, W, "BM_ResidentMemory/music:0/first:1/iterations:3", "over_MB", digits=1)),
    ("  with music, MB (median)", "<= 40",
     lambda n: one(n, W, "BM_ResidentMemory/music:1/first:0/iterations:3", "over_MB", digits=1)),
    ("  baseline peak RSS, MB", "", lambda n: one(n, W, "BM_ResidentMemory/music:0/first:0/iterations:3", "base_median_MB", digits=1)),
    ("key release to first drawn frame with a unit moved, frames", "1",
     lambda n: one(n, W, "BM_KeyToMovedFrame/iterations:5", "worstFrames", digits=0, how=max)),
    ("big board logic while all slide, us (min / median)", "<= 16.7 (0.1 %)",
     lambda n: spread(n, "frames", "BigBoardWhileSliding/iterations:3000", "min_us", "median_us", digits=1)),
    ("  at rest, us (min / median)", "",
     lambda n: spread(n, "frames", "BigBoardAtRest/iterations:3000", "min_us", "median_us", digits=1)),
    ("allocations a frame, sliding on the shipped levels (mean)", "0",
     lambda n: mean_over_levels(n, "allocs/frame")),
    ("  playing each level's route to its end: the play / the end", "0",
     lambda n: mean_over_levels(n, "allocs/frame", "LevelEnd/") + " / " + mean_over_levels(n, "end_allocs/frame", "LevelEnd/")),
    ("  sliding on the big board", "0",
     lambda n: one(n, "frames", "BigBoardWhileSliding/iterations:3000", "allocs/frame", digits=3)),
    ("  at rest, ad load unanswered (menu / level 1 / big board)", "0",
     lambda n: "/".join(one(n, "frames", b, "allocs/frame", digits=3)
                        for b in ("MenuAtRest", "LevelAtRest/level1", "BigBoardAtRest/iterations:3000"))),
    ("solver on generated 8 x 8 boards, k states/s (min / median board)", ">= 2000",
     lambda n: spread(n, "solver", "BM_GeneratedBoards/iterations:1", "min_states/s", "median_states/s", scale=1e-3, digits=0)),
    ("  the battery as a whole, k states/s", ">= 2000",
     lambda n: one(n, "solver", "BM_GeneratedBoards/iterations:1", "states/s", scale=1e-3, digits=0)),
    ("  the catalogue, k states/s", "",
     lambda n: one(n, "solver", "BM_ProveCatalogue", "states/s", match=starts, scale=1e-3, digits=0)),
]

header = ["figure", "goal"] + names
table = [header] + [[label, goal] + [f(n) for n in names] for label, goal, f in rows]
widths = [max(len(r[i]) for r in table) for i in range(len(header))]
for i, r in enumerate(table):
    print("| " + " | ".join(c.ljust(widths[j]) for j, c in enumerate(r)) + " |")
    if i == 0:
        print("| " + " | ".join("-" * w for w in widths) + " |")
