#!/usr/bin/env python3
"""Prints the benchmark table (Markdown) from the results that scripts/bench wrote.

    report.py RESULTS_DIR
"""
import json
import os
import platform
import statistics
import subprocess
import sys


def micro(results):
    """Median real time (ns) and items per second of each Google Benchmark case."""
    with open(os.path.join(results, "micro.json")) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = (b["real_time"], b.get("items_per_second", 0.0))
    return out, data["context"]


def startup(results, platform_name):
    with open(os.path.join(results, f"startup-{platform_name}.json")) as f:
        runs = json.load(f)["results"]
    return [statistics.median(r["times"]) * 1000 for r in runs]  # baseline, program (ms)


def memory(results, platform_name, name):
    with open(os.path.join(results, f"memory-{platform_name}-{name}.txt")) as f:
        return statistics.median(int(line) for line in f if line.strip()) / 1024  # MiB


def machine(context):
    cpu = "unknown CPU"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                cpu = line.split(":", 1)[1].strip()
    except OSError:
        pass
    return f"{cpu}, {context.get('num_cpus', '?')} cores, Linux {platform.release()}, {context.get('date', '')[:10]}"


def verdict(value, goal, higher_is_better=False):
    ok = value >= goal if higher_is_better else value <= goal
    return "met" if ok else "missed"


def main():
    results = sys.argv[1]
    m, context = micro(results)
    rows = ["| Measure | Program | Baseline | Ratio | Goal |", "|---|---|---|---|---|"]

    for case in ["default_address", "hex", "five_pieces", "failing"]:
        ns, per_s = m[f"Parse/{case}"]
        goal = ""
        if case == "default_address":
            goal = f"≥ 20 M/s: {verdict(per_s / 1e6, 20, True)}"
        rows.append(f"| Parse, {case.replace('_', ' ')} | {per_s / 1e6:.2f} M/s ({ns:.0f} ns) | | | {goal} |")
    ns, per_s = m["IntegerConversion"]
    rows.append(f"| Integer conversion alone | {per_s / 1e6:.1f} M/s ({ns:.1f} ns) | | | |")
    ns, per_s = m["ReadInputField"]
    rows.append(f"| Reading the input field alone | {per_s / 1e6:.1f} M/s ({ns:.1f} ns) | | | |")

    for case, bare in [("reverse", "BareReverse/reverse"), ("reverse_nxdomain", "BareReverse/reverse_nxdomain"),
                       ("forward", "BareForward/forward"), ("forward_nxdomain", "BareForward/forward_nxdomain")]:
        ours = m[f"Convert/{case}"][0] / 1000
        base = m[bare][0] / 1000
        ratio = ours / base
        goal = f"≤ 1.10: {verdict(ratio, 1.10)}" if case in ("reverse", "forward") else ""
        rows.append(f"| Conversion, {case.replace('_', ' ')} | {ours:.1f} µs | {base:.1f} µs | {ratio:.2f} | {goal} |")
    rows.append(f"| Conversion, no-data warning (box answered at once) | {m['Convert/no_data_warning'][0] / 1000:.1f} µs | | | |")

    for name in ["offscreen", "xvfb"]:
        base, ours = startup(results, name)
        rows.append(f"| Start-up to idle window, {name} | {ours:.1f} ms | {base:.1f} ms | {ours / base:.2f} | "
                    f"≤ 1.15: {verdict(ours / base, 1.15)} |")
        base, ours = memory(results, name, "baseline"), memory(results, name, "program")
        rows.append(f"| Peak resident memory, {name} | {ours:.1f} MiB | {base:.1f} MiB | {ours / base:.2f} | "
                    f"≤ 1.10: {verdict(ours / base, 1.10)} |")

    print(f"Machine: {machine(context)}")
    print()
    print("\n".join(rows))


if __name__ == "__main__":
    main()
