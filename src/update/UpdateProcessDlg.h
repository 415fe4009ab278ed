#pragma once

#include <string>

#include "common/ui/MDialog.h"

namespace corvatt {

// The program download's progress: a text and a bar, no buttons.
class UpdateProcessDlg : public dui::MDialog {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 100;
    static constexpr const char* kWindowName = "UpdateProcessDlg";
    static constexpr int kText = 31;
    static constexpr int kBar = 32;

    explicit UpdateProcessDlg(std::string downloading) : m_downloading(std::move(downloading)) {}

    // Creates it as a tool window over owner, centred on it; title: what a screen reader names it.
    bool CreateOver(dui::MWindow* owner, const std::string& title);
    void InitUI() override;
    // The bar at percent and "<Downloading>: <percent>%".
    void SetDownloadProgress(int percent);

private:
    std::string m_downloading;
};

}  // namespace corvatt
