#pragma once

#include "camera_readback.h"
#include "command_menu_dlg.h"
#include "panel_document.h"
#include "sdi_document.h"

#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DocumentManager;
class QWidget;

// The settings document. It holds no values of its own: the 129 current
// values live in theCamera, and the document is their face towards settings
// files (a load also writes them to the camera) and towards the Interface
// commands. It carries the modified flag, set whenever a parameter operation
// changed a stored value.
class CVRQXXLKDoc final : public SdiDocument, public PanelDocument {
public:
    // The Password parameter's value that unlocks the camera's registers.
    static constexpr int kPassword = 14940;

    CVRQXXLKDoc();
    ~CVRQXXLKDoc() override;

    // The plumbing that runs Save As and the save of Write To Camera (not owned).
    void SetDocumentManager(DocumentManager* manager) { m_manager = manager; }
    // The window the document's dialogs belong to (the main window).
    void SetDialogOwner(QWidget* owner) { m_owner = owner; }

    // --- Settings file (Serialize) ---
    std::vector<std::uint8_t> Store() override;
    LoadResult Load(const std::vector<std::uint8_t>& bytes, const std::string& path) override;
    std::size_t MaxLoadSize() const override;

    // --- Parameter operations ---
    int WriteParam(int index, int value) override;
    int ReadParam(int index) override;
    int GetParam(int index) const override;
    void RefreshAllViews() override;
    int ReadAllParams();
    int WriteAllParams();

    // --- Interface commands ---
    bool OnCommand(CommandMessage& message) override;
    void OnReadFromCamera();
    void OnWriteToCamera();
    void OnSerialPort();
    void OnManualCommand();
    void OnCommandMenu();
    void OnCompareWithCamera();

    // The command menu dialog the document keeps; nullptr before the first
    // Command Menu command.
    CCommandMenuDlg* CommandMenuDialog() const { return m_pCommandMenu.data(); }

private:
    int Noted(int result);
    void OfferCompareChoices(const std::vector<ValueDifference>& differences);
    void WriteDifferencesToCamera(const std::vector<ValueDifference>& differences);
    void TakeCameraValues(const std::vector<ValueDifference>& differences);

    DocumentManager* m_manager = nullptr;
    QPointer<QWidget> m_owner;
    QPointer<CCommandMenuDlg> m_pCommandMenu;
};
