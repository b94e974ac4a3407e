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
    """Median real time (ns), items per second and CPU time (ns) of each Google Benchmark case, by its
    name without the suffix of how its CPU time is counted."""
    with open(os.path.join(results, "micro.json")) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name = b["run_name"].removesuffix("/process_time")
            out[name] = (b["real_time"], b.get("items_per_second", 0.0), b["cpu_time"])
    return out, data["context"]


def calls(results, platform_name, name):
    """The calls of a start-up that wait for the display server or send it what was queued: poll,
    recvmsg and writev, as strace counted them."""
    counted = {}
    with open(os.path.join(results, f"calls-{platform_name}-{name}.txt")) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[-1] in ("poll", "ppoll", "recvmsg", "writev"):
                counted[fields[-1]] = counted.get(fields[-1], 0) + int(fields[3])
    return counted.get("poll", 0) + counted.get("ppoll", 0), counted.get("recvmsg", 0), counted.get("writev", 0)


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
        ns, per_s, _ = m[f"Parse/{case}"]
        rows.append(f"| Parse, {case.replace('_', ' ')} | {per_s / 1e6:.2f} M/s ({ns:.0f} ns) | | | |")
    ns, per_s, _ = m["IntegerConversion"]
    rows.append(f"| Integer conversion alone | {per_s / 1e6:.1f} M/s ({ns:.1f} ns) | | | |")

    # A conversion against the bare resolver call: a forward one within 1.25 times its time and twice
    # its CPU time, its log line included; a reverse one within the call and the repaint the design
    # makes before it asks. Beside these, what the parts measured alone add up to: the call, the
    # hand-over of it to the library's thread and back, the log line, and (reverse) the repaint.
    line, handover, repaint = (m[name][0] / 1000 for name in ("LogLine", "BlockingCall", "DesignedRepaint"))
    for case, bare in [("reverse", "BareReverse/reverse"), ("reverse_nxdomain", "BareReverse/reverse_nxdomain"),
                       ("forward", "BareForward/forward"), ("forward_nxdomain", "BareForward/forward_nxdomain")]:
        ours, _, ours_cpu = (value / 1000 for value in m[f"Convert/{case}"])
        base, _, base_cpu = (value / 1000 for value in m[bare])
        if case.startswith("forward"):
            parts = base + handover + line
            goal = f"≤ 1.25: {verdict(ours / base, 1.25)}; parts {parts:.1f} µs"
            cpu_goal = f"≤ 2.00: {verdict(ours_cpu / base_cpu, 2.00)}"
        else:
            parts = base + handover + line + repaint
            goal = f"≤ {base + repaint:.1f} µs (call and repaint): {verdict(ours, base + repaint)}; parts {parts:.1f} µs"
            cpu_goal = ""
        rows.append(f"| Conversion, {case.replace('_', ' ')} | {ours:.1f} µs | {base:.1f} µs | {ours / base:.2f} | {goal} |")
        rows.append(f"| CPU time of a conversion, {case.replace('_', ' ')} | {ours_cpu:.1f} µs | {base_cpu:.1f} µs | "
                    f"{ours_cpu / base_cpu:.2f} | {cpu_goal} |")
    rows.append(f"| Conversion, no-data warning (box answered at once) | {m['Convert/no_data_warning'][0] / 1000:.1f} µs | | | |")
    for name, label in [("LogLine", "a log line"), ("BlockingCall", "a blocking call's hand-over and back"),
                        ("DesignedRepaint", "the repaint before a reverse lookup (result field, last log line)")]:
        rows.append(f"| Part of a conversion: {label} | {m[name][0] / 1000:.1f} µs | | | |")

    base, ours = (instructions(results, name) for name in ["baseline", "program"])
    # Instructions count the same however busy the machine is; the program's own work is within a
    # twentieth of the bare window's, as its time and memory are.
    rows.append(f"| Start-up instructions, offscreen | {ours / 1e6:.1f} M | {base / 1e6:.1f} M | {ours / base:.3f} | "
                f"≤ 1.05: {verdict(ours / base, 1.05)} |")
    for name in ["offscreen", "xvfb", "gnome", "kwin"]:
        base, ours = startup(results, name)
        rows.append(f"| Start-up to idle window, {name} | {ours:.1f} ms | {base:.1f} ms | {ours / base:.2f} | "
                    f"≤ 1.05: {verdict(ours / base, 1.05)} |")
        base, ours = memory(results, name, "baseline"), memory(results, name, "program")
        rows.append(f"| Peak resident memory, {name} | {ours:.1f} MiB | {base:.1f} MiB | {ours / base:.2f} | "
                    f"≤ 1.05: {verdict(ours / base, 1.05)} |")
        if name != "offscreen":
            base, ours = calls(results, name, "baseline"), calls(results, name, "program")
            rows.append(f"| Calls to the display server (poll, recvmsg, writev), {name} | {' / '.join(map(str, ours))} | "
                        f"{' / '.join(map(str, base))} | {sum(ours) / max(1, sum(base)):.2f} | |")

    print(f"Machine: {machine(context)}")
    print()
    print("\n".join(rows))


if __name__ == "__main__":
    main()
