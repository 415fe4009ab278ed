// The pages' file dialogs: ChooseFile runs the host's dialog over the main window.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppPageHost.h"

namespace corvatt {
namespace {

using testing::kKey;

class FileDialogTest : public testing::LiveWindowTest {};

TEST_F(FileDialogTest, ChooseFileRunsTheHostDialogOverTheMainWindow) {
    Start("v1-wired");
    AppPageHost pages(*m_window, m_window->Session(), kKey);
    const dui::FileDialogRequest save{true, GetLanguageText(27), "Macro (*.xml)", "Custom 1.xml"};
    const dui::FileDialogRequest open{false, GetLanguageText(26), "Macro (*.xml)", ""};
    // Scripted outcomes are used in order: the first dialog run gets this path, the second is
    // cancelled.
    m_host.ScriptFileDialog(m_data.Path() + "/macro.xml");
    m_host.ScriptFileDialogCancel();

    std::string path;
    EXPECT_TRUE(pages.ChooseFile(save, path));
    EXPECT_EQ(path, m_data.Path() + "/macro.xml");
    path.clear();
    // A cancelled dialog makes ChooseFile return false and leaves the output path as it was, here
    // empty.
    EXPECT_FALSE(pages.ChooseFile(open, path));
    EXPECT_TRUE(path.empty());

    // Each run records the window it ran over and the request as it reached the host; the title is
    // the language text, which the shipped data gives as Export.
    const auto runs = m_host.FileDialogRuns();
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& run : runs) {
        EXPECT_EQ(run.window, m_window->Serial());
        EXPECT_EQ(run.request.filter, "Macro (*.xml)");
    }
    EXPECT_TRUE(runs[0].request.save);
    EXPECT_EQ(runs[0].request.title, "Export");
    EXPECT_EQ(runs[0].request.default_name, "Custom 1.xml");
    EXPECT_FALSE(runs[1].request.save);
}

}  // namespace
}  // namespace corvatt
