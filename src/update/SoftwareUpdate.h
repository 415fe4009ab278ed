#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "pages/PageHost.h"
#include "update/UpdateContext.h"
#include "update/UpdateProcessDlg.h"

namespace corvatt {

// The program's own update: the version check (task 23), the question, the package download
// with its progress dialog and the installer's start (task 26).
class SoftwareUpdate {
public:
    SoftwareUpdate(PageHost& host, UpdateContext& context);

    void RegisterTasks();
    // Worker steps.
    void CheckSoftwareUpdate();
    void DownloadSoftwarePackage();
    // Window messages 1692 (wParam 1), 1694 and the download's end; true when taken.
    bool OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam);
    // The status line follows a language switch.
    void ApplyTexts();

    std::string LatestVersion() const;
    // Package and installer names of a version.
    static std::string PackageName(const std::string& version);
    static std::string InstallerName(const std::string& version);

private:
    void AskToUpdate();
    void ShowStatus();
    int Download();
    void Finish(int failure_text);

    PageHost& m_host;
    UpdateContext& m_context;
    mutable std::mutex m_mutex;
    std::string m_latest;
    bool m_newer = false;
    bool m_checked = false;
    std::unique_ptr<UpdateProcessDlg> m_dialog;  // UI thread
    int m_failure = 0;                           // UI thread
};

// An answer the server gave as a version: 1 to max_chars characters, none of them a path
// separator or a control character (the version becomes part of file names).
bool IsUsableVersion(const std::string& answer, std::size_t max_chars);

}  // namespace corvatt
