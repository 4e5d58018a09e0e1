"""Fixtures for the vrq module's tests: simulated cameras on pseudo-terminals
(vrq-camsim) and the simulated Camera Link library.

VRQ_CAMSIM and VRQ_CLSERSIM name the programs to use (the build's, or the
installed package's); the vrq package is whichever one Python imports."""

import os
import subprocess
from pathlib import Path

import pytest


class SimulatedCamera:
    def __init__(self, link: Path, log: Path, process: subprocess.Popen) -> None:
        self.path = str(link)
        self.log = log
        self.process = process

    def messages(self):
        """The message texts the camera accepted, in order."""
        return self.log.read_text().split() if self.log.exists() else []

    def clear(self) -> None:
        self.log.write_text("")


@pytest.fixture(autouse=True)
def audit_log(tmp_path, monkeypatch):
    """Every test's writes are recorded in its own audit log, never the user's."""
    path = tmp_path / "audit.jsonl"
    monkeypatch.setenv("VRQ_AUDIT", str(path))
    return path


@pytest.fixture
def camsim(tmp_path):
    """Starts simulated cameras: camsim("--model", "4", ...) gives one."""
    started = []

    def start(*arguments: str) -> SimulatedCamera:
        number = len(started)
        link = tmp_path / f"camera{number}"
        log = tmp_path / f"camera{number}.log"
        process = subprocess.Popen(
            [os.environ.get("VRQ_CAMSIM", "vrq-camsim"), "--link", str(link), "--log", str(log),
             *arguments],
            stdout=subprocess.PIPE, text=True)
        started.append(process)
        assert process.stdout.readline(), "vrq-camsim printed no pseudo-terminal"
        return SimulatedCamera(link, log, process)

    yield start
    for process in started:
        process.terminate()
        process.wait(timeout=10)


@pytest.fixture
def clsersim():
    """The simulated Camera Link library's path."""
    return os.environ.get("VRQ_CLSERSIM", "/usr/lib/x86_64-linux-gnu/vrq-remote/libclsersim.so")
