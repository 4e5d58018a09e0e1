"""The vrq Python module against simulated cameras."""

import hashlib
import json
import subprocess
import sys
import threading
import time

import pytest

import vrq

# Four ENQs of one second each find a silent camera.
PROTOCOL_TIMEOUT_S = 4.0


def test_reads_and_writes_parameters_by_name_or_index(camsim):
    camera = camsim("--model", "4")
    with vrq.open(camera.path, model=4) as cam:
        cam["GAIN"] = 12
        cam["black_level"] = 30
        assert cam["gain"] == 12
        assert cam[12] == 30
        assert cam.name("black_level") == "BLACK LEVEL"
        values = cam.read_all()
    assert values["GAIN"] == 12 and values["BLACK LEVEL"] == 30
    assert camera.messages()[:2] == ["01FF010C000C00", "01FF01171E0000"]


def test_every_write_is_recorded_in_the_audit_log(camsim, tmp_path, audit_log):
    camera = camsim("--model", "4")
    settings = tmp_path / "settings.H57"
    with vrq.open(camera.path, model=4) as cam:
        cam.save(settings)
        cam["GAIN"] = 12
        cam.load(settings)
    records = [json.loads(line) for line in audit_log.read_text().splitlines()]
    assert [record["action"] for record in records] == ["parameter", "load"]
    assert all(record["program"] == "vrq-python" for record in records)
    assert records[0]["parameters"] == [{"index": 10, "name": "GAIN", "value": 12}]
    assert records[1]["file"] == str(settings)
    assert records[1]["file_sha256"] == hashlib.sha256(settings.read_bytes()).hexdigest()
    assert records[1]["result"] == "done"


def test_a_write_that_cannot_be_recorded_is_not_made(camsim, tmp_path, monkeypatch):
    camera = camsim("--model", "4")
    (tmp_path / "not-a-folder").write_text("")
    monkeypatch.setenv("VRQ_AUDIT", str(tmp_path / "not-a-folder" / "audit.jsonl"))
    with vrq.open(camera.path, model=4) as cam:
        camera.clear()
        with pytest.raises(vrq.Error) as raised:
            cam["GAIN"] = 12
    assert "VRQ_AUDIT=off" in raised.value.message
    assert camera.messages() == []


def test_detects_the_model_the_camera_reports(camsim):
    camera = camsim("--model", "3")
    with vrq.open(camera.path) as cam:
        assert cam.model == 3
        identity = cam.identity()
    assert identity["model"] == vrq.model_name(3)
    assert set(identity) == {"vendor", "model", "serial", "version"}


def test_takes_the_model_by_camera_type(camsim):
    camera = camsim("--model", "1")
    with vrq.open(camera.path, model="VR-Q57PLK") as cam:
        assert cam.model == 1
    assert camera.messages() == [], "a model given is not asked for"


def test_load_and_save_round_trip(camsim, tmp_path):
    camera = camsim("--model", "0")
    first, second = tmp_path / "first.H57", tmp_path / "second.H57"
    with vrq.open(camera.path, model=0) as cam:
        cam["GAIN"] = 100
        cam.save(first)
        cam["GAIN"] = 7
        cam.load(first)
        assert cam["GAIN"] == 100
        cam.save(second)
    assert first.read_bytes() == second.read_bytes()
    assert len(first.read_bytes()) == 540


def test_diff_names_what_the_camera_holds_other_than_the_file(camsim, tmp_path):
    camera = camsim("--model", "4")
    settings = tmp_path / "settings.H57"
    with vrq.open(camera.path, model=4) as cam:
        cam.save(settings)
        assert cam.diff(settings) == []
        cam["GAIN"] = 12
        assert cam.diff(settings) == [vrq.Difference(10, "GAIN", 0, 12)]
        with pytest.raises(vrq.FileError):
            cam.diff(tmp_path / "missing.H57")


def test_a_damaged_file_is_refused_and_nothing_is_sent(camsim, tmp_path):
    camera = camsim("--model", "0")
    damaged = tmp_path / "damaged.H57"
    damaged.write_bytes(b"\x17VR-H57 Data Version1.00" + b"\x00" * 10)
    with vrq.open(camera.path, model=0) as cam:
        camera.clear()
        with pytest.raises(vrq.FileError):
            cam.load(damaged)
    assert camera.messages() == []


def test_an_out_of_range_value_raises_and_sends_nothing(camsim):
    camera = camsim("--model", "0")
    with vrq.open(camera.path, model=0) as cam:
        with pytest.raises(vrq.RangeError) as raised:
            cam["GAIN"] = 100000
        assert isinstance(raised.value, ValueError)
        assert "GAIN" in raised.value.message
    assert camera.messages() == []


def test_an_unknown_parameter_is_a_key_error(camsim):
    camera = camsim("--model", "0")
    with vrq.open(camera.path, model=0) as cam:
        with pytest.raises(vrq.ParameterError) as raised:
            cam["NO SUCH THING"]
        assert isinstance(raised.value, KeyError)
        assert raised.value.code >= 100


def test_a_silent_camera_times_out_with_code_5(camsim):
    camera = camsim("--model", "0", "--fault", "silent")
    with vrq.open(camera.path, model=0) as cam:
        began = time.monotonic()
        with pytest.raises(vrq.Timeout) as raised:
            cam["GAIN"]
        elapsed = time.monotonic() - began
    assert raised.value.code == 5
    assert camera.path in raised.value.message
    assert elapsed < PROTOCOL_TIMEOUT_S + 2.0


def test_a_line_that_does_not_open_raises_open_error(tmp_path):
    with pytest.raises(vrq.OpenError) as raised:
        vrq.open(str(tmp_path / "no-such-device"), model=0)
    assert raised.value.code == 4
    with pytest.raises(vrq.OpenError):
        vrq.open("rfc2217://127.0.0.1", model=0)


@pytest.mark.parametrize("arguments", [{}, {"device": "/dev/null", "com": 1}])
def test_exactly_one_line_is_named(arguments):
    with pytest.raises(TypeError):
        vrq.open(**arguments)


def test_a_closed_camera_raises(camsim):
    camera = camsim("--model", "0")
    with vrq.open(camera.path, model=0) as cam:
        pass
    assert not cam.is_open
    with pytest.raises(vrq.OpenError):
        cam["GAIN"]


def test_the_camera_link_library(clsersim, monkeypatch):
    monkeypatch.setenv("CLSERSIM_MODEL", "5")
    with vrq.open(library=clsersim) as cam:
        assert cam.model == 5
        cam["GAIN"] = 3
        assert cam["GAIN"] == 3


def test_cancel_from_another_thread_ends_the_wait(camsim):
    camera = camsim("--model", "0", "--fault", "silent")
    outcome = {}
    with vrq.open(camera.path, model=0) as cam:
        def read():
            began = time.monotonic()
            try:
                cam["GAIN"]
            except vrq.Error as error:
                outcome["error"] = error
            outcome["elapsed"] = time.monotonic() - began

        reader = threading.Thread(target=read)
        reader.start()
        time.sleep(0.3)
        cam.cancel()
        reader.join(timeout=PROTOCOL_TIMEOUT_S + 5)
    assert isinstance(outcome["error"], vrq.Cancelled)
    assert outcome["elapsed"] < PROTOCOL_TIMEOUT_S - 1.0


def test_cancel_without_a_call_under_way_changes_nothing(camsim):
    camera = camsim("--model", "0")
    with vrq.open(camera.path, model=0) as cam:
        cam.cancel()
        assert cam["GAIN"] == 0


def test_two_threads_drive_two_cameras_side_by_side(camsim):
    """While one thread waits on a silent camera, another thread reads a
    second camera in full: the wait does not hold the interpreter."""
    silent = camsim("--model", "0", "--fault", "silent")
    answering = camsim("--model", "0")
    with vrq.open(silent.path, model=0) as stuck, vrq.open(answering.path, model=0) as cam:
        waiter = threading.Thread(target=lambda: pytest.raises(vrq.Timeout, stuck.__getitem__,
                                                               "GAIN"))
        waiter.start()
        time.sleep(0.2)
        values = cam.read_all()
        still_waiting = waiter.is_alive()
        waiter.join(timeout=PROTOCOL_TIMEOUT_S + 5)
    assert values["GAIN"] == 0
    assert still_waiting


def test_the_module_imports_in_a_clean_interpreter():
    """The package found by this test run loads without the test's own path."""
    location = vrq.__file__.rsplit("/vrq/", 1)[0]
    result = subprocess.run(
        [sys.executable, "-I", "-c",
         f"import sys; sys.path.insert(0, {location!r}); import vrq; print(vrq.__version__)"],
        capture_output=True, text=True, timeout=30)
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == vrq.__version__
