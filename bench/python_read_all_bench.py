#!/usr/bin/env python3
"""Measures the vrq Python module against vrqctl on paced simulated cameras.

    python_read_all_bench.py [--runs N] [--baud B] VRQCTL VRQ-CAMSIM

(with the vrq package importable: PYTHONPATH=<build>/python). Each run times,
on the same `vrq-camsim --pace` camera, `vrqctl --model 0 read-all` and the
module's open() plus read_all() (both open the line, read every parameter
and close), then read_all() on two cameras from two threads against one.
Prints the medians of N runs (default 5) with their lowest and highest value.

Targets: module / vrqctl at most 1.02; two threads / one at most 1.10. The
exit status is 1 when a target is missed.
"""

import argparse
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import vrq


def start_camera(camsim, folder, number, baud):
    link = Path(folder) / f"camera{number}"
    process = subprocess.Popen([camsim, "--link", str(link), "--model", "0", "--pace",
                                "--baud", str(baud)], stdout=subprocess.PIPE, text=True)
    process.stdout.readline()
    return link, process


def time_vrqctl(vrqctl, link, baud):
    began = time.monotonic()
    subprocess.run([vrqctl, "--port", str(link), "--baud", str(baud), "--model", "0", "read-all"],
                   check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - began


def read_all(link, baud):
    with vrq.open(str(link), baud=baud, model=0) as cam:
        cam.read_all()


def time_module(link, baud):
    began = time.monotonic()
    read_all(link, baud)
    return time.monotonic() - began


def time_threads(links, baud):
    threads = [threading.Thread(target=read_all, args=(link, baud)) for link in links]
    began = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.monotonic() - began


def summary(name, values):
    return (f"{name:<22} median {statistics.median(values):.4f}  "
            f"(lowest {min(values):.4f}, highest {max(values):.4f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baud", type=int, default=38400)
    parser.add_argument("vrqctl")
    parser.add_argument("camsim")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        cameras = [start_camera(arguments.camsim, folder, number, arguments.baud)
                   for number in range(2)]
        links = [link for link, _ in cameras]
        try:
            cli, module, one, two = [], [], [], []
            for _ in range(arguments.runs):
                cli.append(time_vrqctl(arguments.vrqctl, links[0], arguments.baud))
                module.append(time_module(links[0], arguments.baud))
                one.append(time_threads(links[:1], arguments.baud))
                two.append(time_threads(links, arguments.baud))
        finally:
            for _, process in cameras:
                process.terminate()
                process.wait()

    module_ratio = statistics.median(module) / statistics.median(cli)
    thread_ratio = statistics.median(two) / statistics.median(one)
    print(f"read-all at {arguments.baud} baud, {arguments.runs} runs, seconds")
    print(summary("vrqctl read-all", cli))
    print(summary("vrq read_all()", module))
    print(summary("one thread", one))
    print(summary("two threads, two cams", two))
    print(f"module / vrqctl       {module_ratio:.3f}  (target <= 1.02)")
    print(f"two threads / one     {thread_ratio:.3f}  (target <= 1.10)")
    return 0 if module_ratio <= 1.02 and thread_ratio <= 1.10 else 1


if __name__ == "__main__":
    sys.exit(main())
