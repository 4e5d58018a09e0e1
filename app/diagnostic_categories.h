#pragma once

// The diagnostic log (VRQ_DEBUG) in the application: each category is a Qt
// logging category ("vrq.transport", "vrq.rfc2217", ...), switched on as
// VRQ_DEBUG says. Its lines go to standard error as in vrqctl and, while a
// wire trace file is written, into that file too, between the bytes they
// explain. For as long as this object lives.
class DiagnosticCategories {
public:
    // `traceFd`: the wire trace file's descriptor (not owned), -1 for none.
    explicit DiagnosticCategories(int traceFd);
    ~DiagnosticCategories();
    DiagnosticCategories(const DiagnosticCategories&) = delete;
    DiagnosticCategories& operator=(const DiagnosticCategories&) = delete;
};
