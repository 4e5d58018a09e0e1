/*
 * Routes the program's debug categories through Qt logging while an object of this class lives.
 * The constructor records the trace descriptor, sets each category's debug level as DebugEnabled
 * says, installs a message handler and points the debug sink at qCDebug. The handler writes vrq.*
 * messages with a time stamp to standard error and the trace file, and passes all other messages
 * to the handler that was installed before. The destructor clears the sink, restores the handler
 * and forgets the descriptor.
 */
#include "diagnostic_categories.h"

#include "diagnostic_log.h"
#include "write_all.h"

#include <QLoggingCategory>
#include <QString>
#include <atomic>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(transportCategory, "vrq.transport", QtWarningMsg)
Q_LOGGING_CATEGORY(rfc2217Category, "vrq.rfc2217", QtWarningMsg)
Q_LOGGING_CATEGORY(serialCategory, "vrq.serial", QtWarningMsg)
Q_LOGGING_CATEGORY(profileCategory, "vrq.profile", QtWarningMsg)
Q_LOGGING_CATEGORY(portsCategory, "vrq.ports", QtWarningMsg)

constexpr DebugCategory kCategories[] = {DebugCategory::Transport, DebugCategory::Rfc2217,
                                         DebugCategory::Serial, DebugCategory::Profile,
                                         DebugCategory::Ports};

const QLoggingCategory& QtCategory(DebugCategory category) {
    switch (category) {
    case DebugCategory::Transport:
        return transportCategory();
    case DebugCategory::Rfc2217:
        return rfc2217Category();
    case DebugCategory::Serial:
        return serialCategory();
    case DebugCategory::Profile:
        return profileCategory();
    case DebugCategory::Ports:
        return portsCategory();
    }
    // Reached only for a value outside the enumeration; falls back to the transport category.
    return transportCategory();
}

// Atomic because the message handler can run on any thread that logs while the constructor or
// destructor changes it.
std::atomic<int> traceFd{-1};
QtMessageHandler previousHandler = nullptr;

void WriteDiagnostic(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!context.category || qstrncmp(context.category, "vrq.", 4) != 0) {
        previousHandler(type, context, text);
        return;
    }
    const std::string line =
        TimeOfDay(EpochMs()) + " " + context.category + ": " + text.toStdString() + "\n";
    WriteAll(STDERR_FILENO, line);
    if (const int fd = traceFd.load(); fd >= 0) {
        WriteAll(fd, line);
    }
}

} // namespace

DiagnosticCategories::DiagnosticCategories(int fd) {
    traceFd = fd;
    for (DebugCategory category : kCategories) {
        // The category functions hand out const references, so the cast is needed to set the
        // enabled level.
        const_cast<QLoggingCategory&>(QtCategory(category))
            .setEnabled(QtDebugMsg, DebugEnabled(category));
    }
    previousHandler = qInstallMessageHandler(WriteDiagnostic);
    SetDebugSink([](DebugCategory category, const std::string& text) {
        qCDebug(QtCategory(category)).noquote() << QString::fromStdString(text);
    });
}

DiagnosticCategories::~DiagnosticCategories() {
    SetDebugSink({});
    qInstallMessageHandler(previousHandler);
    traceFd = -1;
}
