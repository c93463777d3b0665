#!/usr/bin/env python3
"""Whole-process conversion benchmark: lumaro-cli against vips and ImageMagick.

Converts a real photograph (a JPEG, and a PNG made from it) with each tool in
the same run: JPEG -> TIFF, PNG, JPEG, BMP, GIF and PNG -> TIFF, JPEG. JPEG is
written at quality 92 by every tool (lumaro-cli's default quality index 8 is
92; vips is asked for Q=92, ImageMagick for -quality 92). The repetitions of
the tools take turns, so that a changing load falls on all of them alike. For
each conversion it prints the minimum and median wall time, the median peak
resident memory and the output size, then the ratio of lumaro-cli's median to
the faster peer's and its memory against ImageMagick's. A last line compares
`new 5000 4000` with opening the photograph.

With --load it first starts a background load of its own and stops it at the
end: one process copying a 512 MiB file in a loop and one compiling a C++
file in a loop.

Not part of the tests and not run in CI; the peers are needed only here
(Debian: libvips-tools, imagemagick).

    bench/conversion_bench.py --input photo.jpg [--png photo.png] [--cli build-rel/src/cli/lumaro-cli]
                              [--baseline other/lumaro-cli] [--reps 5] [--load]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CONVERSIONS = [("jpg", "tif"), ("jpg", "png"), ("jpg", "jpg"), ("png", "tif"), ("png", "jpg"),
               ("jpg", "bmp"), ("jpg", "gif")]
JPEG_QUALITY = 92

# A translation unit that keeps a compiler busy for a second or two.
LOAD_SOURCE = r"""
#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>
template <int N> struct Deep { static int Value() { return Deep<N - 1>::Value() + N; } };
template <> struct Deep<0> { static int Value() { return 0; } };
int Work(const std::string& text) {
  std::map<std::string, std::vector<int>> index;
  std::regex word("[a-z]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    index[it->str()].push_back(int(it->position()));
  std::vector<int> sizes;
  for (auto& [key, places] : index) sizes.push_back(int(places.size()));
  std::sort(sizes.begin(), sizes.end());
  return Deep<400>::Value() + (sizes.empty() ? 0 : sizes.back());
}
"""


def run(command, env):
    """Wall time, peak resident memory in MB and exit status of one run."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, status


class BackgroundLoad:
    """A copier and a compiler, each in a process group of its own."""

    def __init__(self, work):
        self.work = work
        self.groups = []

    def start(self):
        big = os.path.join(self.work, "load-big.bin")
        with open(big, "wb") as out:
            block = os.urandom(1 << 20)
            for _ in range(512):
                out.write(block)
        source = os.path.join(self.work, "load.cpp")
        with open(source, "w") as out:
            out.write(LOAD_SOURCE)
        copy = os.path.join(self.work, "load-copy.bin")
        obj = os.path.join(self.work, "load.o")
        scripts = [
            'while :; do cp "%s" "%s"; rm -f "%s"; done' % (big, copy, copy),
            'while :; do c++ -O2 -std=c++17 -c "%s" -o "%s"; done' % (source, obj),
        ]
        for script in scripts:
            process = subprocess.Popen(["sh", "-c", script], start_new_session=True,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.groups.append(process)
        time.sleep(3)  # let both get going

    def stop(self):
        for process in self.groups:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            process.wait()
        self.groups = []


def make_png(magick, source, target, env):
    subprocess.run([magick, source, target], check=True, env=env)


def commands(tool, binary, source, out, ext):
    if tool.startswith("lumaro"):
        return [binary, "open", source, "save", out]
    if tool == "vips":
        return ["vips", "copy", source, out + ("[Q=%d]" % JPEG_QUALITY if ext == "jpg" else "")]
    extra = ["-quality", str(JPEG_QUALITY)] if ext == "jpg" else []
    return [binary, source] + extra + [out]


def measure(jobs, env, reps):
    """jobs: name -> command. Runs them in turn reps times; name -> list of results."""
    results = {name: [] for name in jobs}
    for _ in range(reps):
        for name, command in jobs.items():
            results[name].append(run(command, env))
    return results


def summary(runs):
    times = [r[0] for r in runs]
    peaks = [r[1] for r in runs]
    failed = any(r[2] != 0 for r in runs)
    return min(times), statistics.median(times), statistics.median(peaks), failed


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--input", required=True, help="a real photograph as JPEG")
    parser.add_argument("--png", help="the same photograph as PNG (made with ImageMagick when missing)")
    parser.add_argument("--cli", default=os.path.join(root, "build-rel", "src", "cli", "lumaro-cli"))
    parser.add_argument("--baseline", help="a second lumaro-cli measured in the same run (for before/after)")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--magick", default=shutil.which("convert") or "/usr/bin/convert",
                        help="ImageMagick's convert")
    parser.add_argument("--load", action="store_true", help="run with a background load of its own")
    parser.add_argument("--only", help="comma-separated conversions to run, e.g. jpg-tif,png-jpg")
    args = parser.parse_args()

    for tool in (args.cli, args.magick, shutil.which("vips"), args.baseline):
        if tool is not None and not os.path.exists(tool):
            sys.exit("missing tool: %s" % tool)
    if shutil.which("vips") is None:
        sys.exit("missing tool: vips")

    work = tempfile.mkdtemp(prefix="lumaro-conv-")
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_DATA_HOME=os.path.join(work, "data"))
    inputs = {"jpg": os.path.abspath(args.input)}
    load = BackgroundLoad(work) if args.load else None
    try:
        if args.png:
            inputs["png"] = os.path.abspath(args.png)
        else:
            inputs["png"] = os.path.join(work, "input.png")
            make_png(args.magick, inputs["jpg"], inputs["png"], env)
        tools = {"lumaro": args.cli, "vips": "vips", "convert": args.magick}
        if args.baseline:
            tools["lumaro-base"] = args.baseline
        conversions = CONVERSIONS
        if args.only:
            wanted = set(args.only.split(","))
            conversions = [c for c in CONVERSIONS if "%s-%s" % c in wanted]

        if load:
            load.start()
        print("%d repetitions%s; times in s, peak memory in MB" % (args.reps, ", under load" if load else ""))
        print("%-8s %-12s %7s %7s %8s %11s" % ("conv", "tool", "min", "median", "peak", "bytes"))
        for source_ext, ext in conversions:
            name = "%s-%s" % (source_ext, ext)
            jobs = {}
            for tool, binary in tools.items():
                jobs[tool] = commands(tool, binary, inputs[source_ext], os.path.join(work, "%s.%s" % (tool, ext)), ext)
            results = measure(jobs, env, args.reps)
            medians = {}
            for tool in jobs:
                low, median, peak, failed = summary(results[tool])
                out = os.path.join(work, "%s.%s" % (tool, ext))
                size = os.path.getsize(out) if os.path.exists(out) else 0
                if not failed:
                    medians[tool] = (median, peak)
                print("%-8s %-12s %7.3f %7.3f %8.1f %11d%s" % (name, tool, low, median, peak, size,
                                                              "  (failed)" if failed else ""), flush=True)
            peers = [medians[t][0] for t in ("vips", "convert") if t in medians]
            if "lumaro" in medians and peers:
                line = "%-8s lumaro / faster peer %.2f (target 1.20)" % (name, medians["lumaro"][0] / min(peers))
                if "convert" in medians:
                    line += ", memory / ImageMagick %.2f (target < 1)" % (medians["lumaro"][1] / medians["convert"][1])
                if "lumaro-base" in medians:
                    line += ", lumaro / baseline %.2f" % (medians["lumaro"][0] / medians["lumaro-base"][0])
                print(line, flush=True)

        # A new picture of the photograph's size class against opening the photograph.
        jobs = {}
        for tool, binary in tools.items():
            if tool.startswith("lumaro"):
                jobs[tool + " new"] = [binary, "new", "5000", "4000", "info"]
                jobs[tool + " open"] = [binary, "open", inputs["jpg"], "info"]
        results = measure(jobs, env, args.reps)
        for job in jobs:
            low, median, peak, failed = summary(results[job])
            print("%-8s %-12s %7.3f %7.3f %8.1f%s" % ("new/open", job, low, median, peak,
                                                       "  (failed)" if failed else ""), flush=True)
    finally:
        if load:
            load.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
