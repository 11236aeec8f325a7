#!/usr/bin/env python3
"""bench/report.py: every benchmark of the program, as one table.

Runs the core benchmarks of BUILD_DIR (bench_extraction, bench_normalise,
bench_generator, bench_weighting with the focus of --focus on a planted key
file, bench_model_file, bench_history, bench_key_file with the focus's
reading, bench_lesson, bench_all_keys), `wc -w` beside the
extraction on the same 100 MB file, the extraction's peak memory for 10 MB
and for 100 MB (a process each), the history of a log of a million practice
lines beside `wc -l` on it, and its peak memory beside a tenth of the log's,
the keys view of a key file of 10,000 practices, and its peak memory beside
a tenth of the file's,
the pty benchmark against the floor program, and tools/play from a fresh
copy of the repository; then
prints a Markdown table with each figure, what it is measured against, and
its goal.  A benchmark that finds its result wrong stops the report.

    python3 bench/report.py BUILD_DIR [--keys N] [--starts N] [--pty-only]
"""
import argparse
import json
import os
import subprocess
import sys
import time

import play_bench
import pty_bench

REPETITIONS = 3  # of the timed core benchmarks; the median is reported


def run_benchmark(build, program, pattern, repetitions=REPETITIONS):
    """The runs of a Google Benchmark program, by name: the median of
    repetitions (each repetition's own run when there is only one)."""
    out = subprocess.run(
        [os.path.join(build, program), f"--benchmark_filter={pattern}",
         "--benchmark_format=json",
         f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if "error_occurred" in b and b["error_occurred"]:
            sys.exit(f"{program}: {b['name']}: {b['error_message']}")
        if repetitions == 1 or b.get("aggregate_name") == "median":
            runs[b["run_name"]] = b
    return runs


def seconds(run):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    return run["real_time"] * scale


def core_rows(build):
    """(figure, value, reference, ratio or None, goal, met) for the core."""
    rows = []
    ext = run_benchmark(build, "bench_extraction",
                        "BM_ExtractRepeated/100/|BM_WcWords")
    ours = seconds(ext["BM_ExtractRepeated/100/real_time"])
    wc = seconds(ext["BM_WcWords/100/real_time"])
    rows.append(("extraction, 100 MB that never fills a table",
                 f"{ours * 1e3:.0f} ms", f"wc -w: {wc * 1e3:.0f} ms",
                 ours / wc, "<= 3x wc -w", ours / wc <= 3))
    rss = {}
    for size in (10, 100):
        run = run_benchmark(build, "bench_extraction",
                            f"BM_ExtractRepeated/{size}/", 1)
        rss[size] = run[f"BM_ExtractRepeated/{size}/real_time"]["peak_rss_KiB"]
    rows.append(("extraction peak RSS, 100 MB beside 10 MB",
                 f"{rss[100]:.0f} KiB", f"10 MB: {rss[10]:.0f} KiB",
                 rss[100] / rss[10], "flat (<= 1.05x)",
                 rss[100] / rss[10] <= 1.05))
    english = seconds(run_benchmark(build, "bench_extraction",
                                    "BM_ExtractEnglishToFull")
                      ["BM_ExtractEnglishToFull"])
    rows.append(("extraction, the shipped English and its rot13, up to the "
                 "full table",
                 f"{english * 1e3:.2f} ms", "", None, "< 5 ms",
                 english < 5e-3))
    normalise = run_benchmark(build, "bench_normalise", ".")
    norm = seconds(normalise["BM_NormaliseModel"])
    index = seconds(normalise["BM_BuildContextIndex"])
    rows.append(("normalisation of a full model", f"{norm * 1e6:.0f} us",
                 "", None, "", None))
    rows.append(("its context index alone", f"{index * 1e6:.0f} us",
                 f"the normalisation: {norm * 1e6:.0f} us", index / norm, "",
                 None))
    files = run_benchmark(build, "bench_model_file", ".")
    save = seconds(files["BM_SaveModel/real_time"])
    fsync = seconds(files["BM_SaveModelWithFsync/real_time"])
    load = seconds(files["BM_LoadModel/real_time"])
    rows.append(("save of a full model, without the fsync",
                 f"{save * 1e6:.0f} us", "", None, "< 1 ms", save < 1e-3))
    rows.append(("save of a full model, fsync to disk included",
                 f"{fsync * 1e6:.0f} us", "", None, "", None))
    rows.append(("load of a full model", f"{load * 1e6:.0f} us", "", None,
                 "< 1 ms", load < 1e-3))
    cut = seconds(files["BM_RefuseModelCutAfterItsHeader/real_time"])
    rows.append(("refusal of a full model's file cut after its header",
                 f"{cut * 1e6:.0f} us", "", None, "< 1 ms", cut < 1e-3))
    gen = run_benchmark(build, "bench_generator", ".")
    rate = gen["BM_GenerateLine"]["items_per_second"]
    walks = gen["BM_ContextWalks"]["items_per_second"]
    rows.append(("GenerateLine on a full model", f"{rate / 1e6:.1f} M chars/s",
                 f"its list walks alone: {walks / 1e6:.1f} M chars/s",
                 rate / walks, ">= 20 M chars/s", rate >= 20e6))
    rows += weighting_rows(build, rate)
    rows += history_rows(build)
    rows += keys_rows(build)
    rows += lesson_rows(build)
    rows += all_keys_rows(build)
    return rows


def all_keys_rows(build):
    """The whole keyboard's model (--all-keys): how 10,000 lines of it follow
    the shipped English and the coreutils manual, the lines' speed, and M
    of a 1 MB sample with its memory."""
    rows = []
    figures = run_benchmark(build, "bench_all_keys", "BM_AllKeysFigures", 1)
    for arg, name in ((0, "the shipped English"), (1, "the coreutils manual")):
        f = figures[f"BM_AllKeysFigures/{arg}/iterations:1"]
        label = f"--all-keys, {name} ({f['sample_chars'] / 1e3:.0f} k chars)"
        rows.append((f"{label}: characters of 0.1 % or more within 25 % of "
                     "their share",
                     f"{f['shares_within']:.0f} of {f['shared_chars']:.0f}",
                     f["label"], None, "all",
                     f["shares_within"] == f["shared_chars"]))
        rows.append((f"{label}: lines that close what they open",
                     f"{f['balanced_share'] * 100:.1f} %",
                     f"{f['opening_lines']:.0f} lines open one", None,
                     ">= 95 %", f["balanced_share"] >= 0.95))
        bits = f["line_bits"] / f["sample_bits"]
        rows.append((f"{label}: bits per character under an order-2 model "
                     "of the sample", f"{f['line_bits']:.3f}",
                     f"the sample's own: {f['sample_bits']:.3f}", bits,
                     "within 25 %", abs(bits - 1) <= 0.25))
        rows.append((f"{label}: lines holding a run of 60 of the sample",
                     f"{f['verbatim_share'] * 100:.2f} %", "", None, "<= 5 %",
                     f["verbatim_share"] <= 0.05))
    lines = run_benchmark(build, "bench_all_keys", "BM_GenerateKeyLine")
    for arg, name in ((0, "the shipped English"), (1, "the coreutils manual")):
        rate = lines[f"BM_GenerateKeyLine/{arg}"]["items_per_second"]
        rows.append((f"--all-keys lines of {name}'s model",
                     f"{rate / 1e6:.1f} M chars/s", "", None,
                     ">= 10 M chars/s", rate >= 10e6))
    made = run_benchmark(build, "bench_all_keys", "BM_MakeKeyModel")
    m = made["BM_MakeKeyModel"]
    rows.append(("--all-keys: M's model of a 1 MB sample",
                 f"{seconds(m) * 1e3:.0f} ms",
                 f"{m['model_MB_per_sample_MB']:.2f} MB of model per MB",
                 None, "< 0.2 s", seconds(m) < 0.2))
    return rows


def weighting_rows(build, plain_rate):
    """The weighted and restricted choice: speed, exposure, information."""
    rows = []
    timed = run_benchmark(build, "bench_weighting",
                          "BM_GenerateWeightedLine|BM_PrepareChoice|"
                          "BM_FindLetterOrder")
    rate = timed["BM_GenerateWeightedLine"]["items_per_second"]
    rows.append(("GenerateLine with weights on a full model",
                 f"{rate / 1e6:.1f} M chars/s",
                 f"without: {plain_rate / 1e6:.1f} M chars/s",
                 rate / plain_rate, ">= 10 M chars/s", rate >= 10e6))
    weights = seconds(timed["BM_PrepareChoice/0"])
    kept = seconds(timed["BM_PrepareChoice/1"])
    rows.append(("preparing the weighted choice for a full model; "
                 "the same kept to 12 letters",
                 f"{weights * 1e6:.0f} us; {kept * 1e6:.0f} us", "", None, "",
                 None))
    rows.append(("frequency order of the letters of the shipped English's "
                 "model; of a full model",
                 f"{seconds(timed['BM_FindLetterOrder/0']) * 1e3:.1f} ms; "
                 f"{seconds(timed['BM_FindLetterOrder/1']) * 1e3:.1f} ms",
                 "", None, "", None))
    once = run_benchmark(build, "bench_weighting",
                         "BM_Exposure|BM_RestrictedSets", 1)
    x = once["BM_Exposure/iterations:1"]
    letters, pair = x["label"].split(" and ")
    rows.append((f"weak letters ({letters}) in 1,000 weighted lines of the "
                 "shipped English beside 1,000 of its own",
                 f"{x['letters_ratio']:.2f}x as often", "", None, ">= 3x",
                 x["letters_ratio"] >= 3))
    rows.append((f"the weakest pair ({pair}), the same lines",
                 f"{x['pair_ratio']:.2f}x as often",
                 f"{x['normal_pairs']:.0f} times in the model's own lines",
                 None, ">= 3x", x["pair_ratio"] >= 3))
    bits = x["weighted_bits"] / x["normal_bits"]
    rows.append(("bits per character of the weighted lines under the model",
                 f"{x['weighted_bits']:.3f}",
                 f"the model's own lines: {x['normal_bits']:.3f}", bits,
                 "within 25 %", abs(bits - 1) <= 0.25))
    rows += focus_rows(build, plain_rate)
    r = once["BM_RestrictedSets/iterations:1"]
    rows.append((f"lines kept to {r['sets']:.0f} sets of letters and space "
                 "(10,000 random of 6 to 26 letters, every prefix of the "
                 "frequency order from 6): the slowest line",
                 f"{r['slowest_line_us']:.1f} us",
                 f"{r['lines']:.0f} lines, all of their set; "
                 f"{r['no_way_on']:.0f} sets with no way on "
                 f"({r['prefixes_no_way_on']:.0f} prefixes)", None, "< 1 ms",
                 r["slowest_line_us"] < 1000))
    rows.append(("bits per character of those lines under the model kept to "
                 "their set", f"{r['mean_bits']:.3f}", "", None, "", None))
    return rows


# The seeds of the focus's exposure: the first is the one of the table's
# main figures, the others show how far 1,000 lines leave them to chance.
FOCUS_SEEDS = (4242, 1, 2, 3, 4)


def focus_rows(build, plain_rate):
    """pnt --focus on the planted key file tests/data/keys/planted.key."""
    rows = []
    runs = run_benchmark(build, "bench_weighting", "BM_FocusExposure", 1)
    x = [runs[f"BM_FocusExposure/{seed}/iterations:1"] for seed in FOCUS_SEEDS]
    letters, pair = x[0]["label"].split(" and ")
    def pooled(kind):
        # The ratio over the lines of every seed together.
        share = lambda side: (sum(r[f"{side}_{kind}"] for r in x) /
                              sum(r[f"{side}_chars"] for r in x))
        return share("weighted") / share("normal")

    def spread(key, kind):
        return (f"seeds {', '.join(map(str, FOCUS_SEEDS[1:]))}: " +
                ", ".join(f"{r[key]:.2f}x" for r in x[1:]) +
                f"; all {len(x) * 1000:,} lines: {pooled(kind):.2f}x")
    rows.append((f"--focus, planted key file: its weak characters ({letters}) "
                 "in 1,000 focus lines of the shipped English beside 1,000 "
                 "normal ones", f"{x[0]['letters_ratio']:.2f}x as often",
                 spread("letters_ratio", "weak"), None, ">= 3x",
                 x[0]["letters_ratio"] >= 3))
    rows.append((f"--focus: its weakest pair ({pair}), the same lines",
                 f"{x[0]['pair_ratio']:.2f}x as often",
                 f"{x[0]['normal_pairs']:.0f} times in the normal lines; "
                 + spread("pair_ratio", "pairs"), None, ">= 3x",
                 x[0]["pair_ratio"] >= 3))
    bits = x[0]["weighted_bits"] / x[0]["normal_bits"]
    rows.append(("--focus: bits per character of the focus lines under the "
                 "model", f"{x[0]['weighted_bits']:.3f}",
                 f"the normal lines: {x[0]['normal_bits']:.3f}", bits,
                 "within 25 %", abs(bits - 1) <= 0.25))
    timed = run_benchmark(build, "bench_weighting", "BM_GenerateFocusLine")
    rate = timed["BM_GenerateFocusLine"]["items_per_second"]
    rows.append(("--focus: focus lines of the shipped English's model",
                 f"{rate / 1e6:.1f} M chars/s",
                 f"normal lines of a full model: {plain_rate / 1e6:.1f} M "
                 "chars/s", rate / plain_rate, ">= 10 M chars/s",
                 rate >= 10e6))
    return rows


# The log lengths of the history's memory figure: the growth between them,
# per practice, is what a practice costs.
SHORT_LOG, LONG_LOG = 100000, 1000000


def history_rows(build):
    rows = []
    runs = run_benchmark(build, "bench_history",
                         f"BM_HistoryChart/{LONG_LOG}/|BM_WcLines")
    chart = runs[f"BM_HistoryChart/{LONG_LOG}/real_time"]
    ours = seconds(chart)
    wc = seconds(runs[f"BM_WcLines/{LONG_LOG}/real_time"])
    rows.append((f"history of a log of 1M practice lines ({chart['log_MB']:.0f} MB)",
                 f"{ours * 1e3:.0f} ms", f"wc -l: {wc * 1e3:.1f} ms",
                 ours / wc, "<= 10x wc -l", ours / wc <= 10))
    rss = {}
    for lines in (SHORT_LOG, LONG_LOG):
        run = run_benchmark(build, "bench_history",
                            f"BM_HistoryChart/{lines}/", 1)
        rss[lines] = run[f"BM_HistoryChart/{lines}/real_time"]["peak_rss_KiB"]
    per_practice = (rss[LONG_LOG] - rss[SHORT_LOG]) * 1024 / (LONG_LOG - SHORT_LOG)
    rows.append(("history peak RSS, 1M practice lines beside 100k",
                 f"{rss[LONG_LOG]:.0f} KiB, {per_practice:.1f} B a practice more",
                 f"100k: {rss[SHORT_LOG]:.0f} KiB", None,
                 "<= 32 B a practice", per_practice <= 32))
    return rows


# The key files of the keys view's memory figure, in practices: flat when a
# tenth of the file peaks as high.
SHORT_KEYS, LONG_KEYS = 1000, 10000


def keys_rows(build):
    runs = run_benchmark(build, "bench_key_file", f"BM_KeysView/{LONG_KEYS}/")
    view = runs[f"BM_KeysView/{LONG_KEYS}/real_time"]
    ours = seconds(view)
    rows = [(f"keys view of {LONG_KEYS:,} practices ({view['file_MB']:.0f} MB)",
             f"{ours * 1e3:.0f} ms", "", None, "< 100 ms", ours < 0.1)]
    rss = {}
    for practices in (SHORT_KEYS, LONG_KEYS):
        run = run_benchmark(build, "bench_key_file",
                            f"BM_KeysView/{practices}/", 1)
        rss[practices] = run[f"BM_KeysView/{practices}/real_time"][
            "peak_rss_KiB"]
    runs = run_benchmark(build, "bench_key_file", "BM_ReadFocus/")
    focus = {n: seconds(runs[f"BM_ReadFocus/{n}/real_time"])
             for n in (SHORT_KEYS, LONG_KEYS)}
    rows.append((f"--focus: the key file of {LONG_KEYS:,} practices read and "
                 "the choice of a full model prepared, as after a practice",
                 f"{focus[LONG_KEYS] * 1e3:.0f} ms",
                 f"{SHORT_KEYS:,}: {focus[SHORT_KEYS] * 1e3:.1f} ms", None,
                 "< 100 ms", focus[LONG_KEYS] < 0.1))
    rows.append((f"keys view peak RSS, {LONG_KEYS:,} practices beside "
                 f"{SHORT_KEYS:,}", f"{rss[LONG_KEYS]:.0f} KiB",
                 f"{SHORT_KEYS:,}: {rss[SHORT_KEYS]:.0f} KiB",
                 rss[LONG_KEYS] / rss[SHORT_KEYS], "flat (<= 1.05x)",
                 rss[LONG_KEYS] / rss[SHORT_KEYS] <= 1.05))
    return rows


def lesson_rows(build):
    """The simulated learner's lessons, from six letters to all 26, and the
    lesson read again after a practice."""
    runs = run_benchmark(build, "bench_lesson", "BM_SimulatedLearner", 1)
    r = runs["BM_SimulatedLearner/iterations:1"]
    read = run_benchmark(build, "bench_lesson", "BM_ReadLesson/10000")
    read_s = seconds(read["BM_ReadLesson/10000"])
    return [("practices of the simulated learner from six letters to all 26 "
             "at 175 a minute (the practices before each letter came)",
             f"{r['practices']:.0f}", r["label"], None, "", None),
            ("making, typing and judging one of its practices, the key file "
             "read back", f"{r['ms_per_practice']:.2f} ms",
             f"a key file of {r['key_file_kb']:.0f} kB", None, "", None),
            ("a fresh reading of the lesson: a key file of 10,000 "
             "practices read whole (as at start-up), the letter order "
             "found, the lesson planned and its choice prepared",
             f"{read_s * 1e3:.0f} ms", "", None, "< 100 ms", read_s < 0.1)
            ] + back_to_menu_rows(build)


def back_to_menu_rows(build):
    """The way back to the menu after a practice with --focus --learn, on
    key files of 10, 10,000 and 100,000 practices."""
    runs = run_benchmark(build, "bench_lesson", "BM_BackToMenu")
    ms = {n: seconds(runs[f"BM_BackToMenu/{n}/real_time"]) * 1e3
          for n in (10, 10000, 100000)}
    mb = runs["BM_BackToMenu/100000/real_time"]["file_mb"]
    return [("back to the menu after a practice with --focus --learn: its "
             "lines added, the key file read as far as it grew, focus and "
             "lesson planned, the lesson's choice prepared; at 100,000 "
             f"practices ({mb:.0f} MB)",
             f"{ms[100000]:.2f} ms",
             f"10: {ms[10]:.2f} ms, 10,000: {ms[10000]:.2f} ms", None,
             "< 5 ms more than at 10", ms[100000] - ms[10] < 5)]


def pty_rows(build, keys, starts):
    rows = []
    for name, ours, base, unit, goal, *against in pty_bench.measure(
            build, keys, starts):
        against = against[0] if against else "floor"
        met = None if goal is None else ours / base <= goal
        rows.append((name, f"{ours:.0f} {unit}", f"{against}: {base:.0f} {unit}",
                     ours / base,
                     "" if goal is None else f"<= {goal}x {against}", met))
    calls, allocations = pty_bench.between_keys(build)
    if calls is not None:
        per_key = ", ".join(f"{name} {n:.2f}" for name, n in sorted(calls.items())
                            if n >= 0.01 and name != "total")
        rows.append(("system calls per key typed", per_key, "", None,
                     "none per output byte", calls.get("write", 0) <= 1.1))
    if allocations is not None:
        rows.append(("heap allocations per key typed", f"{allocations:.2f}",
                     "", None, "0", allocations == 0))
    wakeups = pty_bench.idle_wakeups(build)
    rows.append(("wake-ups in 1 s of waiting at the menu", f"{wakeups}", "",
                 None, "0", wakeups == 0))
    return rows


def play_rows():
    return [(name, f"{value:.2f} s", "", None, f"< {goal:.0f} s",
             value < goal) for name, value, goal in play_bench.measure()]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--keys", type=int, default=2000)
    ap.add_argument("--starts", type=int, default=100)
    ap.add_argument("--pty-only", action="store_true",
                    help="only the figures measured through a pty")
    args = ap.parse_args()
    rows = [] if args.pty_only else core_rows(args.build)
    rows += pty_rows(args.build, args.keys, args.starts)
    if not args.pty_only:
        rows += play_rows()
    print(f"{time.strftime('%Y-%m-%d')}, {os.cpu_count()} cores "
          f"({os.uname().machine}), build {os.path.abspath(args.build)}")
    print()
    print("| figure | pnt | measured against | ratio | goal | |")
    print("|---|---|---|---|---|---|")
    for name, value, reference, ratio, goal, met in rows:
        shown = "" if ratio is None else f"{ratio:.2f}x"
        mark = "" if met is None else ("met" if met else "MISSED")
        print(f"| {name} | {value} | {reference} | {shown} | {goal} | {mark} |")


if __name__ == "__main__":
    sys.exit(main())
