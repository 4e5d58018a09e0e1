// The compiled half of the `vrq` Python package: a camera session whose waits
// run without Python's interpreter lock. The package's __init__.py wraps it
// in the Camera class that scripts use and defines the exceptions raised here.
#include "audit_log.h"
#include "camera_model.h"
#include "camera_session.h"
#include "model_detection.h"
#include "version_info.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace py = pybind11;

namespace {

using Failure = CameraSession::Failure;

// Turns each failure kind into the name of an exception class looked up on the vrq package.
// Camera, and any kind not listed, falls through to the general "Error".
const char* ExceptionName(Failure::Kind kind) {
    switch (kind) {
    case Failure::Kind::Open:
        return "OpenError";
    case Failure::Kind::Timeout:
        return "Timeout";
    case Failure::Kind::Protocol:
        return "ProtocolError";
    case Failure::Kind::Range:
        return "RangeError";
    case Failure::Kind::Parameter:
        return "ParameterError";
    case Failure::Kind::File:
        return "FileError";
    case Failure::Kind::Cancelled:
        return "Cancelled";
    case Failure::Kind::Camera:
        break;
    }
    return "Error";
}

// Calls the package's exception class with the failure's code and message and sets that object as
// Python's pending error. Throwing error_already_set then makes pybind11 hand that object to the
// caller unchanged, with no translation of a C++ exception. The import and the call need the
// interpreter lock, which Run holds again by the time it calls this.
[[noreturn]] void Raise(const Failure& failure) {
    const py::object type = py::module_::import("vrq").attr(ExceptionName(failure.kind));
    const py::object error = type(failure.code, failure.message);
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

// Runs `operation` on the session with the interpreter lock released, then
// gives its value or raises its failure.
template <typename Operation> auto Run(Operation operation) {
    // The lambda bounds the release, so the lock is taken back when it returns, before the result
    // is inspected or Raise builds Python objects. The operation itself runs with no lock and must
    // not touch Python objects.
    auto result = [&] {
        py::gil_scoped_release release;
        return operation();
    }();
    // The result holds either the operation's value as alternative 0 or a Failure, and get_if
    // picks out the failure case.
    if (const auto* failure = std::get_if<Failure>(&result)) {
        Raise(*failure);
    }
    // Moves out alternative 0. For set, write_all, load, save and open, the calling lambda drops
    // this value, so only a failure reaches Python.
    return std::get<0>(std::move(result));
}

// A text is matched with MatchModelName, where a negative result means no such name. Anything else
// is cast to int: a non-integer makes the cast throw pybind11's cast error, and a number below 0
// or not below kModelCount raises ValueError.
int ModelNumber(const py::object& model) {
    if (py::isinstance<py::str>(model)) {
        const int number = MatchModelName(model.cast<std::string>());
        if (number < 0) {
            throw py::value_error("no camera type is named '" + model.cast<std::string>() + "'");
        }
        return number;
    }
    const int number = model.cast<int>();
    if (number < 0 || number >= kModelCount) {
        throw py::value_error("the model number runs from 0 to " + std::to_string(kModelCount - 1));
    }
    return number;
}

} // namespace

// Starting the audit log here runs once each time the interpreter initialises this module, before
// any Session exists.
PYBIND11_MODULE(_vrq, module) {
    module.doc() = "VR-QXXPLK/SLK camera sessions (use the vrq package, not this module).";
    module.attr("__version__") = VersionNumber();
    // A script's writes are recorded as vrqctl's and the GUI's are.
    AuditLog::Start("vrq-python", ReleaseText());
    module.def("model_name", &ModelDisplayName, py::arg("model"),
               "The camera type of a model number, e.g. 'VR-Q410PLK/SLK'.");

    py::class_<CameraSession>(module, "Session")
        .def(py::init<>())
        .def(
            "open",
            [](CameraSession& session, const std::string& device, int com,
               const std::string& library, int index, int baud, const py::object& model) {
                // Fields are copied one to one. When Python passes None for model, target.model
                // keeps Target's own default.
                CameraSession::Target target;
                target.device = device;
                target.com = com;
                target.library = library;
                target.libraryIndex = index;
                target.baud = baud;
                if (!model.is_none()) {
                    target.model = ModelNumber(model);
                }
                Run([&] { return session.Open(target); });
            },
            py::arg("device"), py::arg("com"), py::arg("library"), py::arg("index"),
            py::arg("baud"), py::arg("model"))
        .def("close", &CameraSession::Close, py::call_guard<py::gil_scoped_release>())
        .def("cancel", &CameraSession::Cancel, py::call_guard<py::gil_scoped_release>())
        .def_property_readonly("is_open", &CameraSession::IsOpen)
        .def_property_readonly("model", &CameraSession::Model)
        .def_property_readonly("device", &CameraSession::Device)
        .def("find",
             [](const CameraSession& session, const std::string& text) {
                 // The lookup runs on a const session with the lock released, like every other Run
                 // call.
                 return Run([&] { return session.FindParameter(text); });
             })
        .def("name", &CameraSession::Name)
        .def("get", [](CameraSession& session,
                       int index) { return Run([&] { return session.Get(index); }); })
        .def("set", [](CameraSession& session, int index,
                       std::int32_t value) { Run([&] { return session.Set(index, value); }); })
        .def("read_all",
             [](CameraSession& session) { return Run([&] { return session.ReadAll(); }); })
        .def("write_all", [](CameraSession& session) { Run([&] { return session.WriteAll(); }); })
        .def("load", [](CameraSession& session,
                        const std::string& path) { Run([&] { return session.Load(path); }); })
        .def("save", [](CameraSession& session,
                        const std::string& path) { Run([&] { return session.Save(path); }); })
        .def("diff",
             [](CameraSession& session, const std::string& path) {
                 // Diff runs without the lock, but this list and its tuples are built only after
                 // Run returns and the lock is held again.
                 py::list differences;
                 // The vector Run returns is a temporary, and the range-for keeps it alive for the
                 // whole loop. Each entry becomes an (index, name, file value, camera value)
                 // tuple.
                 for (const auto& difference : Run([&] { return session.Diff(path); })) {
                     differences.append(py::make_tuple(difference.index, difference.name,
                                                       difference.fileValue,
                                                       difference.cameraValue));
                 }
                 return differences;
             })
        .def("identity",
             [](CameraSession& session) { return Run([&] { return session.Identity(); }); });
}
