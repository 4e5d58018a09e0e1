"""Remote control of VR-QXXPLK/SLK Camera Link cameras from Python.

Open a camera by its serial device or network line, its COM number or a Camera
Link serial library, then read and write its parameters by name or index::

    import vrq

    with vrq.open("rfc2217://10.1.3.20:4001", model=4) as cam:
        cam["GAIN"] = 12
        print(cam["black_level"], cam.identity()["serial"])

Every failure is a ``vrq.Error`` with the system's numbered ``code`` and its
``message``; the subclasses name what a script would catch.
"""

from typing import Dict, List, NamedTuple, Optional, Union

__all__ = [
    "Camera",
    "Difference",
    "Error",
    "OpenError",
    "Timeout",
    "ProtocolError",
    "RangeError",
    "ParameterError",
    "FileError",
    "Cancelled",
    "open",
    "model_name",
]


class Difference(NamedTuple):
    """A parameter the camera holds other than a settings file."""

    index: int
    name: str
    file_value: int
    camera_value: int


class Error(Exception):
    """A camera, line or file operation failed.

    ``code`` is the system's error code (1 to 27 as the camera link numbers
    them; 101 and up for problems found before anything is sent) and
    ``message`` the text a person reads.
    """

    def __init__(self, code: int, message: str) -> None:
        super().__init__(message)
        self.code = code
        self.message = message

    def __str__(self) -> str:
        return f"{self.message} (error {self.code})"


class OpenError(Error):
    """The line to the camera could not be opened."""


class Timeout(Error):
    """The camera did not answer in time (error 5)."""


class ProtocolError(Error):
    """The camera's answer broke the message protocol."""


class RangeError(Error, ValueError):
    """A value lies outside its parameter's range; nothing was sent."""


class ParameterError(Error, KeyError):
    """No such parameter, or it cannot be read or written; nothing was sent."""

    def __str__(self) -> str:
        return Error.__str__(self)


class FileError(Error):
    """A settings file could not be read or written."""


class Cancelled(Error):
    """The call was ended by ``Camera.cancel()``."""


from ._vrq import Session as _Session  # noqa: E402  (the exceptions above come first)
from ._vrq import __version__, model_name  # noqa: E402,F401

Model = Union[int, str, None]


class Camera:
    """One open camera. Use ``vrq.open()`` to get one; close it with
    ``close()`` or by leaving a ``with`` block.

    Parameters are named by their index or their name in any letter case,
    ``_`` standing for a blank (``cam["black_level"]``). Calls wait on the line
    without holding Python's interpreter lock, so cameras in other threads go
    on meanwhile; one camera takes one call at a time.
    """

    def __init__(self, session: _Session) -> None:
        self._session = session

    @property
    def device(self) -> str:
        """The device, URL, ``COMn`` or library the camera was opened on."""
        return self._session.device

    @property
    def model(self) -> int:
        """The model number (0 to 6) whose parameter table is in use."""
        return self._session.model

    @property
    def is_open(self) -> bool:
        return self._session.is_open

    def _index(self, parameter: Union[int, str]) -> int:
        return self._session.find(str(parameter))

    def __getitem__(self, parameter: Union[int, str]) -> int:
        """Reads the parameter from the camera."""
        return self._session.get(self._index(parameter))

    def __setitem__(self, parameter: Union[int, str], value: int) -> None:
        """Writes the parameter to the camera once its value is checked
        against the parameter's range (``RangeError``: nothing is sent)."""
        self._session.set(self._index(parameter), int(value))

    def name(self, parameter: Union[int, str]) -> str:
        """The parameter's name as the camera's table gives it."""
        return self._session.name(self._index(parameter))

    def read_all(self) -> Dict[str, int]:
        """Reads every readable parameter: a mapping of name to value."""
        return dict(self._session.read_all())

    def write_all(self) -> None:
        """Writes every parameter of a full write with the values last read,
        written or loaded (the model's defaults before any)."""
        self._session.write_all()

    def load(self, path: str) -> None:
        """Writes a settings file's values to the camera. A damaged file, or
        one with a value outside its range, is refused and nothing is sent."""
        self._session.load(str(path))

    def save(self, path: str) -> None:
        """Reads every parameter and saves them as a settings file (replaced
        whole or not at all)."""
        self._session.save(str(path))

    def diff(self, path: str) -> List[Difference]:
        """Reads back every parameter the settings file sets that can be read
        (one per register; not the identity, nor the password) and returns
        those the camera holds other than the file, in index order; an empty
        list when the camera holds the file's values."""
        return [Difference(*difference) for difference in self._session.diff(str(path))]

    def identity(self) -> Dict[str, str]:
        """Reads the camera's vendor, model, serial number and version."""
        return dict(self._session.identity())

    def cancel(self) -> None:
        """Ends the call under way on this camera (from another thread): it
        raises ``Cancelled``. Does nothing when no call is under way."""
        self._session.cancel()

    def close(self) -> None:
        """Closes the line; the camera can be opened again with ``vrq.open``."""
        self._session.close()

    def __enter__(self) -> "Camera":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "open" if self.is_open else "closed"
        return f"<vrq.Camera {self.device!r} model {self.model} ({state})>"


def open(  # noqa: A001 (the module's own verb, as in serial.serial_for_url)
    device: Optional[str] = None,
    *,
    com: Optional[int] = None,
    library: Optional[str] = None,
    index: int = 0,
    baud: int = 9600,
    model: Model = None,
) -> Camera:
    """Opens a camera.

    Name exactly one of ``device`` (a serial device path, ``socket://HOST:PORT``
    or ``rfc2217://HOST:PORT``), ``com`` (COM 1 to 10, mapped as vrqctl and the
    desktop application map it) or ``library`` (a Camera Link serial library,
    with the serial ``index``). ``baud`` is 9600, 19200 or 38400. ``model`` is
    the model number or camera type; without it the camera is asked for its
    model. Raises ``OpenError`` when the line cannot be opened.
    """
    chosen = [name for name, value in (("device", device), ("com", com), ("library", library))
              if value is not None]
    if len(chosen) != 1:
        raise TypeError("name exactly one of device, com and library")
    if baud not in (9600, 19200, 38400):
        raise ValueError("baud must be 9600, 19200 or 38400")
    if com is not None and not 1 <= com <= 10:
        raise ValueError("com runs from 1 to 10")
    session = _Session()
    session.open(device or "", com or 0, library or "", index, baud, model)
    return Camera(session)
