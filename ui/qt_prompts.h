#pragma once

#include "prompts.h"

#include <QPointer>
#include <QWidget>

// The prompts a person answers: QMessageBox, QFileDialog, QInputDialog,
// QApplication::beep.
// A box that is not ownerless belongs to the active modal dialog or window,
// else to the fallback owner (the main window, once there is one). Qt's file
// dialogs never change the current folder and have no read-only check box,
// so kNoChangeDir and kHideReadOnly hold by themselves; a chosen folder must
// exist in them, so kPathMustExist does too.
class QtPrompts final : public Prompts {
public:
    void SetFallbackOwner(QWidget* owner) { m_owner = owner; }

    MessageResult ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> PromptFile(const FilePromptRequest& request) override;
    std::optional<std::string> PromptText(const TextPromptRequest& request) override;
    void Beep() override;

private:
    QWidget* Owner(bool ownerless) const;

    QPointer<QWidget> m_owner;
};
