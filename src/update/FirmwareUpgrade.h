#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pages/PageHost.h"
#include "update/UpdateContext.h"
#include "update/UpdateTipDlg.h"

namespace corvatt {

// The mouse's firmware: the version lines and check buttons of the information page, the
// version check (task 24), the question and the upgrade over the upgrade interface (task 27).
class FirmwareUpgrade {
public:
    FirmwareUpgrade(PageHost& host, UpdateContext& context);

    void RegisterTasks();
    // The check buttons 248 and 249; nonzero when handled.
    int OnCheckButton(int id);
    // Version lines and button states for the current connection. Worker or UI thread.
    void ShowFirmwareVersions();
    // Worker steps.
    void CheckFirmwareUpdate();
    void RunUpgradeTask();
    bool OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam);

    std::string LatestVersion() const;
    std::string DeviceVersion() const;
    // The description's firmware address; one without a scheme is taken relative to the
    // program's update address.
    std::string FirmwareBase() const;
    static std::string PackageName(const std::string& version);
    static std::string ImageName(const std::string& version);
    // "V1.03" for "103".
    static std::string ShownVersion(const std::string& version);

private:
    void AskToUpgrade();
    int UpgradeFirmware();
    int SendImage(const std::vector<std::uint8_t>& image);
    void Progress(int percent, int text_id);
    void SetLine(int id, const std::string& text, int text_id = 0);
    void EnableButton(int id, bool enabled);

    PageHost& m_host;
    UpdateContext& m_context;
    mutable std::mutex m_mutex;
    std::string m_device_version;  // the version compared with the server's
    std::string m_second_version;  // a receiver's own release number, shown only
    std::string m_latest;
    int m_checked_vendor = -1;
    int m_checked_product = -1;
    std::unique_ptr<UpdateTipDlg> m_dialog;  // made and destroyed on the UI thread, guarded
    int m_failure = 0;                       // UI thread
};

}  // namespace corvatt
