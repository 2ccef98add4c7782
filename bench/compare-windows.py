#!/usr/bin/python3
"""VelnorTOOL.exe under Wine against the Linux programs, shot by shot.

Run through bench/compare-windows.sh, which starts the X server, the tray
host and one wineserver. For each format both resident programs run at
once, each in a folder of its own with the same settings, and three
commands take turns (so that a slow moment of the machine hits them alike):

  exe --capture    `wine VelnorTOOL.exe --capture`: a Windows client asks the
                   running VelnorTOOL.exe (under Wine) for a shot
  linux --capture  `velnortool --capture`: the same on Linux
  velnortool-shot  one whole process that grabs and writes
  exe --version    Wine's process start alone, with the program's own
  linux --version  (the same on Linux, for scale)

Printed per command: the median wall time of the whole process with its
spread (min to max), its ratios to `linux --capture` and to
velnortool-shot, and from the program's own trace (VELNOR_TRACE=1) the
time from the command's arrival (the one-shot tool: from main) to the
closed file, median and spread.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FORMATS = {"bmp": (0, "bmp"), "jpeg": (1, "jpg"), "png": (2, "png")}
# "velnor-trace: file closed  +  1.2 ms, processor 1.0 ms  (  12.3 ms since command)"
STAGE = re.compile(r"velnor-trace: (.+?)\s+\+\s*([0-9.]+) ms")
FILE_CLOSED = re.compile(r"velnor-trace: file closed .*\(\s*([0-9.]+) ms since (\w+)\)")


def settings_lines(index, shots):
    return ["[Image]", f"Format={index}", "Quality=90", "[Save]", f"Path={shots}", "File=1",
            "[Other]", "Auto=1"]


class Resident:
    """One resident program in a folder of its own, started with its trace on."""

    def __init__(self, name, work, program, index, windows):
        self.windows = windows
        self.folder = os.path.join(work, name)
        self.shots = os.path.join(self.folder, "shots")
        os.makedirs(self.shots)
        self.binary = os.path.join(self.folder, os.path.basename(program))
        shutil.copy2(program, self.binary)
        shots = self.shots
        if windows:
            shots = run_to_files(["winepath", "-w", self.shots]).stdout.strip()
        ending = "\r\n" if windows else "\n"
        with open(os.path.join(self.folder, "setting.ini"), "w", newline="") as ini:
            ini.write(ending.join(settings_lines(index, shots)) + ending)
        self.log_path = os.path.join(self.folder, "trace.log")
        env = dict(os.environ, VELNOR_TRACE="1")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(self.command(), env=env, stdout=log, stderr=log)

    def command(self, *args):
        return (["wine", self.binary] if self.windows else [self.binary]) + list(args)

    def client(self, *args):
        return run_to_files(self.command(*args))

    def wait_ready(self, limit=90):
        # A capture answers once the program runs in the tray with its
        # command channel open; that first shot is left out of the figures.
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise SystemExit(f"{self.binary} ended early:\n{open(self.log_path).read()}")
            if self.client("--capture").returncode == 0:
                return
            time.sleep(0.5)
        raise SystemExit(f"{self.binary} did not answer --capture within {limit} s")

    def clear_shots(self):
        for name in os.listdir(self.shots):
            os.remove(os.path.join(self.shots, name))

    def quit(self):
        self.client("--quit")
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def stage_times(self, shots):
        """Each stage's wall times (since the stage before) in the last `shots` shots."""
        found = []
        with open(self.log_path, errors="replace") as log:
            for match in map(STAGE.search, log):
                if not match:
                    continue
                if match.group(1) == "capture icon":
                    found.append({})
                if found:
                    found[-1][match.group(1)] = float(match.group(2))
        stages = {}
        for shot in found[-shots:]:
            for stage, ms in shot.items():
                stages.setdefault(stage, []).append(ms)
        return stages

    def file_closed_times(self, origin):
        with open(self.log_path, errors="replace") as log:
            return [float(m.group(1)) for m in map(FILE_CLOSED.search, log) if m and m.group(2) == origin]


def run_to_files(argv, env=None):
    """Runs argv with its output in files, not pipes: a Wine client may start
    Wine's background processes, which would hold a pipe open after it ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        returncode = subprocess.run(argv, env=env, stdout=out, stderr=err).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(argv, returncode, out.read().decode(errors="replace"),
                                           err.read().decode(errors="replace"))


def timed(argv, env=None):
    start = time.perf_counter()
    result = run_to_files(argv, env)
    elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        raise SystemExit(f"command failed ({result.returncode}): {' '.join(argv)}\n"
                         f"{result.stdout}{result.stderr}")
    return elapsed, result.stderr


def summary(values):
    if not values:
        return f"{'-':>8} {'':>15}"
    return f"{statistics.median(values):8.1f} {min(values):7.1f}-{max(values):<7.1f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="path of VelnorTOOL.exe")
    parser.add_argument("--program", required=True, help="path of velnortool")
    parser.add_argument("--shot", required=True, help="path of velnortool-shot")
    parser.add_argument("--work", required=True, help="an empty folder for the programs and shots")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--formats", default="png,jpeg,bmp")
    parser.add_argument("--stages", action="store_true",
                        help="also each stage of the running copies' shots, median and spread")
    args = parser.parse_args()

    print(f"{'format':6} {'command':16} {'process ms':>8} {'min-max':>15} {'/linux':>6} {'/shot':>6}   "
          f"{'to file ms':>8} {'min-max':>15}")
    for fmt in args.formats.split(","):
        index, ext = FORMATS[fmt]
        work = os.path.join(args.work, fmt)
        windows = Resident("windows", work, args.exe, index, True)
        linux = Resident("linux", work, args.program, index, False)
        try:
            windows.wait_ready()
            linux.wait_ready()
            shot_file = os.path.join(work, "shot." + ext)
            shot_argv = [args.shot, "--format", fmt] + (["--quality", "90"] if fmt == "jpeg" else []) + \
                ["--output", shot_file]
            shot_env = dict(os.environ, VELNOR_TRACE="1")
            runs = {
                "exe --capture": lambda: timed(windows.command("--capture")),
                "linux --capture": lambda: timed(linux.command("--capture")),
                "velnortool-shot": lambda: timed(shot_argv, shot_env),
                "exe --version": lambda: timed(windows.command("--version")),
                "linux --version": lambda: timed(linux.command("--version")),
            }
            times = {name: [] for name in runs}
            shot_inside = []
            for name, run in runs.items():  # one warm-up run each
                run()
            windows.clear_shots()
            linux.clear_shots()
            for _ in range(args.pairs):
                for name, run in runs.items():
                    elapsed, err = run()
                    times[name].append(elapsed)
                    if name == "velnortool-shot":
                        shot_inside += [float(m.group(1)) for m in map(FILE_CLOSED.search, err.splitlines())
                                        if m]
                windows.clear_shots()
                linux.clear_shots()
        finally:
            windows.quit()
            linux.quit()
        # The ready check's shot and the warm-up come first in each trace.
        inside = {
            "exe --capture": windows.file_closed_times("command")[-args.pairs:],
            "linux --capture": linux.file_closed_times("command")[-args.pairs:],
            "velnortool-shot": shot_inside,
        }
        linux_median = statistics.median(times["linux --capture"])
        shot_median = statistics.median(times["velnortool-shot"])
        for name in runs:
            median = statistics.median(times[name])
            print(f"{fmt:6} {name:16} {summary(times[name])} {median / linux_median:6.2f} "
                  f"{median / shot_median:6.2f}   {summary(inside.get(name, []))}")
        if args.stages:
            exe_stages = windows.stage_times(args.pairs)
            linux_stages = linux.stage_times(args.pairs)
            for stage in exe_stages:
                print(f"{fmt:6}   stage {stage:14} exe {summary(exe_stages[stage])}   "
                      f"linux {summary(linux_stages.get(stage, []))}")
        sys.stdout.flush()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
