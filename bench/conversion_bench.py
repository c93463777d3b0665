#!/usr/bin/env python3
"""Whole-process conversion benchmark: lumaro-cli against vips and ImageMagick.

Opens one JPEG and saves it as PNG, JPEG and TIFF with each tool in the same
run, and prints the best wall time of N repetitions, the peak resident memory,
the output size, the ratio to the faster of the two peers and the memory ratio
to ImageMagick. Not part of the tests and not run in CI; the peers are needed
only here (Debian: libvips-tools, imagemagick).

    bench/conversion_bench.py [--cli build/src/cli/lumaro-cli] [--input big.jpg] [--reps 3]

Without --input a 5000 x 4000 plasma JPEG (quality 92) is made with ImageMagick.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def run(command, env):
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss // 1024, status


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(root, "build", "src", "cli", "lumaro-cli"))
    parser.add_argument("--input", help="the JPEG to convert (made when missing)")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--magick", default="/usr/bin/convert", help="ImageMagick's convert")
    args = parser.parse_args()

    for tool in (args.cli, args.magick, shutil.which("vips")):
        if not tool or not os.path.exists(tool):
            sys.exit("missing tool: %s" % tool)

    work = tempfile.mkdtemp(prefix="lumaro-conv-")
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_DATA_HOME=os.path.join(work, "data"))
    source = args.input
    if not source:
        source = os.path.join(work, "big.jpg")
        subprocess.run([args.magick, "-size", "5000x4000", "plasma:", "-quality", "92", source], check=True)
    source = os.path.abspath(source)

    print("%-4s %-8s %8s %8s %12s" % ("fmt", "tool", "time s", "peak MB", "bytes"))
    try:
        for ext in ("png", "jpg", "tif"):
            results = {}
            for tool in ("lumaro", "vips", "convert"):
                out = os.path.join(work, "%s.%s" % (tool, ext))
                command = {
                    "lumaro": [args.cli, "open", source, "save", out],
                    "vips": ["vips", "copy", source, out],
                    "convert": [args.magick, source, out],
                }[tool]
                best = None
                for _ in range(max(args.reps, 1)):
                    result = run(command, env)
                    if best is None or result[0] < best[0]:
                        best = result
                size = os.path.getsize(out) if os.path.exists(out) else 0
                results[tool] = best
                print("%-4s %-8s %8.2f %8d %12d%s" % (ext, tool, best[0], best[1], size,
                                                     "" if best[2] == 0 else "  (exit status %d)" % best[2]),
                      flush=True)
            faster = min(results["vips"][0], results["convert"][0])
            print("%-4s ratio to the faster peer %.2f (target 1.20), memory / ImageMagick %.2f (target < 1)"
                  % (ext, results["lumaro"][0] / faster, results["lumaro"][1] / max(results["convert"][1], 1)),
                  flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
