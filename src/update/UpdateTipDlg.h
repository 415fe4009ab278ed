#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/ui/MDialog.h"

namespace corvatt {

namespace dui {
class MText;
}

// The firmware upgrade's progress: a warning, a progress text and a bar, no buttons.
class UpdateTipDlg : public dui::MDialog {
public:
    static constexpr int kWidth = 391;
    static constexpr int kHeight = 130;
    static constexpr const char* kWindowName = "UpdateTipDlg";
    static constexpr int kText = 31;  // the warning and the progress text
    static constexpr int kBar = 32;
    static constexpr std::uint32_t kWarningColor = 0xFFC80A0Au;

    explicit UpdateTipDlg(std::string warning) : m_warning(std::move(warning)) {}

    // Creates it as a tool window over owner, centred on it; title: what a screen reader names it.
    bool CreateOver(dui::MWindow* owner, const std::string& title);
    void InitUI() override;
    // The bar at percent and "<text>: <percent>%". Any thread.
    void SetUpgradeProgress(int percent, const std::string& text);
    std::string ProgressText() const;
    int ProgressValue() const;
    // Every progress shown so far, as "<percent> <text>".
    std::vector<std::string> History() const;

private:
    std::string m_warning;
    mutable std::mutex m_history_mutex;
    std::vector<std::string> m_history;
    dui::MText* m_progress_text = nullptr;
};

}  // namespace corvatt
