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


def instructions(results, name):
    with open(os.path.join(results, f"instructions-{name}.txt")) as f:
        return int(f.read().strip())


def machine(context):
    cpu = "unknown CPU"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                cpu = line.split(":", 1)[1].strip()
    except OSError:
        pass
    return f"{cpu}, {context.get('num_cpus', '?')} cores, Linux {platform.release()}, {context.get('date', '')[:10]}"


def verdict(value, goal):
    return "met" if value <= goal else "missed"


def main():
    results = sys.argv[1]
    m, context = micro(results)
    rows = ["| Measure | Program | Baseline | Ratio | Goal |", "|---|---|---|---|---|"]

    for case in ["default_address", "hex", "five_pieces", "failing"]:
        ns, per_s = m[f"Parse/{case}"]
        rows.append(f"| Parse, {case.replace('_', ' ')} | {per_s / 1e6:.2f} M/s ({ns:.0f} ns) | | | |")
    ns, per_s = m["IntegerConversion"]
    rows.append(f"| Integer conversion alone | {per_s / 1e6:.1f} M/s ({ns:.1f} ns) | | | |")

    for case, bare in [("reverse", "BareReverse/reverse"), ("reverse_nxdomain", "BareReverse/reverse_nxdomain"),
                       ("forward", "BareForward/forward"), ("forward_nxdomain", "BareForward/forward_nxdomain")]:
        ours = m[f"Convert/{case}"][0] / 1000
        base = m[bare][0] / 1000
        rows.append(f"| Conversion, {case.replace('_', ' ')} | {ours:.1f} µs | {base:.1f} µs | {ours / base:.2f} | |")
    rows.append(f"| Conversion, no-data warning (box answered at once) | {m['Convert/no_data_warning'][0] / 1000:.1f} µs | | | |")

    base, ours = (instructions(results, name) for name in ["baseline", "program"])
    # Instructions count the same however busy the machine is: no room for noise in their goal.
    rows.append(f"| Start-up instructions, offscreen | {ours / 1e6:.1f} M | {base / 1e6:.1f} M | {ours / base:.3f} | "
                f"≤ 1.00: {verdict(ours / base, 1.00)} |")
    for name in ["offscreen", "xvfb", "gnome", "kwin"]:
        base, ours = startup(results, name)
        rows.append(f"| Start-up to idle window, {name} | {ours:.1f} ms | {base:.1f} ms | {ours / base:.2f} | "
                    f"≤ 1.05: {verdict(ours / base, 1.05)} |")
        base, ours = memory(results, name, "baseline"), memory(results, name, "program")
        rows.append(f"| Peak resident memory, {name} | {ours:.1f} MiB | {base:.1f} MiB | {ours / base:.2f} | "
                    f"≤ 1.05: {verdict(ours / base, 1.05)} |")

    print(f"Machine: {machine(context)}")
    print()
    print("\n".join(rows))


if __name__ == "__main__":
    main()
