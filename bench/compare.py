#!/usr/bin/python3
"""Whole-process comparison of velnortool-shot with other screenshot tools.

Run through bench/compare.sh, which starts the X server (or
bench/compare-wayland.sh, which starts a headless compositor, against grim;
or bench/compare-kde.sh, against KWin's own call). For each format the
commands run alternately (ours, then each other tool, then ours again ...) so
that a slow moment of the machine hits all of them alike. Prints the median
wall time, its spread (min to max), the ratio ours / theirs, the peak
resident memory, and the median processor time (user and system, every
thread) with its ratio ours / theirs of each command. --baseline adds
another build of velnortool-shot as one more command to compare with.
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(argv, env):
    # /usr/bin/time reports the command's own peak resident memory; measuring
    # a child of Python directly would count Python's pages before the exec.
    # Processor time (user and system, every thread) of the finished
    # children: /usr/bin/time and the command it waited for.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "VELNOR_PEAK_KIB %M %U %S"] + argv, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    err = result.stderr.decode(errors="replace")
    if result.returncode != 0:
        raise SystemExit(f"command failed ({result.returncode}): {' '.join(argv)}\n{err}")
    peak = int(err.rsplit("VELNOR_PEAK_KIB", 1)[1].split()[0])
    return elapsed, peak, cpu  # seconds, KiB, seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="path of velnortool-shot")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--formats", default="png,jpeg,bmp")
    parser.add_argument("--others", default="scrot,maim,import")
    parser.add_argument("--baseline", default="", help="path of another velnortool-shot build")
    args = parser.parse_args()

    env = dict(os.environ)
    out = tempfile.mkdtemp(prefix="velnor-compare-")
    ext = {"png": "png", "jpeg": "jpg", "bmp": "bmp"}

    def commands(fmt):
        f = os.path.join(out, "shot")
        cmds = {"velnortool-shot": [args.tool, "--format", fmt] +
                (["--quality", "90"] if fmt == "jpeg" else []) + ["--output", f + "." + ext[fmt]]}
        if args.baseline:
            cmds["baseline"] = [args.baseline, "--format", fmt] + \
                (["--quality", "90"] if fmt == "jpeg" else []) + ["--output", f + "-baseline." + ext[fmt]]
        others = args.others.split(",")
        if "scrot" in others:
            cmds["scrot"] = ["scrot", "-o"] + (["-q", "90"] if fmt == "jpeg" else []) + [f + "-scrot." + ext[fmt]]
        if "maim" in others and fmt != "bmp":  # maim writes PNG and JPEG only
            cmds["maim"] = ["maim", "-u", "-f", "jpg" if fmt == "jpeg" else "png"] + \
                (["-m", "9"] if fmt == "jpeg" else []) + [f + "-maim." + ext[fmt]]
        if "grim" in others and fmt != "jpeg":
            # Debian's grim is built without JPEG; it writes PNG and PPM, and
            # PPM stands in for BMP (both are the pixels with a small header).
            kind = {"png": "png", "bmp": "ppm"}[fmt]
            cmds["grim"] = ["grim", "-t", kind, f + "-grim." + kind]
        if "kwin" in others and fmt == "png":
            # KWin's own screenshot call (ScreenShot2), the picture written
            # as PNG by Qt: the test helper velnor-kwin-screenshot on PATH.
            cmds["kwin"] = ["velnor-kwin-screenshot", f + "-kwin.png"]
        if "capture" in others:
            # The resident program's command, answered by a copy the caller
            # started, set up for this format (only one at a time).
            cmds["--capture"] = ["velnortool", "--capture"]
        if "import" in others:
            cmds["import"] = ["import", "-silent", "-window", "root"] + \
                (["-quality", "90"] if fmt == "jpeg" else []) + [f + "-import." + ext[fmt]]
        return cmds

    print(f"{'format':6} {'command':16} {'median ms':>10} {'min-max ms':>16} {'ratio ours/it':>14} "
          f"{'peak MiB':>9} {'cpu ms':>7} {'cpu ratio':>9}")
    for fmt in args.formats.split(","):
        cmds = commands(fmt)
        times = {name: [] for name in cmds}
        cpus = {name: [] for name in cmds}
        peaks = {name: 0 for name in cmds}
        cpus = {name: [] for name in cmds}
        for name, argv in cmds.items():  # one warm-up run each (page cache, fonts)
            run_once(argv, env)
        for _ in range(args.pairs):
            for name, argv in cmds.items():
                seconds, peak, cpu = run_once(argv, env)
                times[name].append(seconds * 1000)
                cpus[name].append(cpu * 1000)
                peaks[name] = max(peaks[name], peak)
        ours = statistics.median(times["velnortool-shot"])
        ours_cpu = statistics.median(cpus["velnortool-shot"])
        for name in cmds:
            med = statistics.median(times[name])
            cpu = statistics.median(cpus[name])
            ratio = "" if name == "velnortool-shot" else f"{ours / med:.2f}"
            cpu_ratio = "" if name == "velnortool-shot" else f"{ours_cpu / cpu:.2f}"
            spread = f"{min(times[name]):.1f}-{max(times[name]):.1f}"
            print(f"{fmt:6} {name:16} {med:10.1f} {spread:>16} {ratio:>14} {peaks[name] / 1024:9.1f} "
                  f"{cpu:7.1f} {cpu_ratio:>9}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
