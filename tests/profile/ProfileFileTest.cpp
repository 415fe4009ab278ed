// Profile files: the exact bytes written, and what reading one does to a profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../store/StoreTestSupport.h"
#include "common/text/Text.h"
#include "profile/ProfileFile.h"
#include "store/ConfigStore.h"
#include "store/ProfileSetup.h"
#include "store/SettingsKeys.h"

namespace corvatt {
namespace {

using testing::QueryFile;
using testing::Rows;

// Binary mode keeps the \r\n line ends as written, so the golden comparison sees the exact bytes.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sets layout_value equal to key_code, so each test assignment needs only one code.
KeyAssignment Key(int profile, int code, int type, int value, int value2, const std::string& desc) {
    KeyAssignment key;
    key.profile = profile;
    key.key_code = code;
    key.layout_value = code;
    key.macro_type = type;
    key.macro_value = value;
    key.macro_value2 = value2;
    key.macro_desc = desc;
    return key;
}

// A model's database with its four default profiles and the lighting rows of every mode.
class ProfileFileTest : public ::testing::Test {
protected:
    // Opens a fresh database in the temp folder and lets ProfileSetup fill it; the name callback
    // ignores its id and returns the same word for every profile. Lighting rows are then ensured
    // for profiles 1 to 4, which the lighting tests read and update.
    void SetUp() override {
        ASSERT_TRUE(m_store.OpenDatabase(m_folder.Folder(), "corvatt_v1"));
        ProfileSetup setup(m_store, [](int) { return std::string("Profile"); });
        ModelContext model;
        ASSERT_EQ(setup.Run(model), 1);
        for (int profile = 1; profile <= 4; ++profile)
            m_store.EnsureDefaultLights(profile, {true, true, true, true, true, true});
    }

    // Profile 1 as a user left it: a few assignments, a changed light row and changed settings.
    void ShapeProfileOne() {
        // The descriptions hold &, quotes, angle brackets and non-ASCII text, so the golden file
        // pins how export writes them.
        m_store.SaveKeyAssignment(Key(1, 1, 2, 4, 0, "Back"));
        m_store.SaveKeyAssignment(Key(1, 3, 5, 7, 2, "Copy & \"paste\" <x>"));
        m_store.SaveKeyAssignment(Key(1, 6, 3, 0, 65, "宏 A"));
        LightRecord light;
        // The row is fetched first so the update changes only brightness, speed and one colour and
        // keeps every other field.
        ASSERT_TRUE(m_store.GetLight(1, 2, light));
        light.brightness = 3;
        light.speed = 1;
        light.color_value4 = 33023;
        m_store.UpdateLight(2, light);
        // Mode 3 becomes the active light; the round-trip test expects it back from the file's
        // lightmode.
        m_store.SetActiveLight(1, 3);
        // Changes the DPI index, the third DPI stage, the report rate and the e-sports flag, so a
        // lost setting shows up in Settings().
        m_store.SetConfigValue(1, keys::kDpiIndex, "2");
        m_store.SetConfigValue(1, keys::DpiStageValue(2), "12000");
        m_store.SetConfigValue(1, keys::kReportRate, "1");
        m_store.SetConfigValue(1, keys::kESportsFlag, "1");
    }

    std::string Path(const std::string& name) const { return m_folder.Folder() + name; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return m_folder.WriteFile(name, bytes);
    }
    std::string Db() const { return m_folder.DbPath("corvatt_v1"); }

    // Everything a profile file carries for a profile, row ids left out.
    Rows Settings(int profile) const {
        const std::string p = std::to_string(profile);
        Rows rows = QueryFile(Db(), "SELECT key, value FROM t_configdata WHERE profile = " + p + " ORDER BY key");
        for (auto& row : QueryFile(Db(),
                                   "SELECT key_code, macro_type, macro_value, macro_value2, macro_value3, "
                                   "macro_desc FROM t_key_macro_data WHERE profile = " +
                                       p + " ORDER BY key_code")) {
            rows.push_back(row);
        }
        for (auto& row : QueryFile(Db(), "SELECT * FROM t_light_data WHERE profile = " + p + " ORDER BY light_id")) {
            row.erase(row.begin(), row.begin() + 2);  // light_id, profile
            rows.push_back(row);
        }
        return rows;
    }
    std::string Name(int profile) {
        std::string name;
        m_store.GetProfileName(profile, name);
        return name;
    }
    int ActiveMode(int profile) {
        const Rows rows =
            QueryFile(Db(), "SELECT mode FROM t_light_data WHERE status = 1 AND profile = " + std::to_string(profile));
        // Gives the mode of the first row whose status is 1, or -1 when no row of the profile is
        // active.
        return rows.empty() ? -1 : std::stoi(rows[0][0]);
    }
    std::string Stored(int profile, const std::string& key) {
        std::string value;
        m_store.GetConfigValue(profile, key, value);
        return value;
    }
    int Assignments(int profile) {
        std::vector<KeyAssignment> keys;
        return m_store.GetKeyAssignments(profile, 0, keys);
    }

    testing::TempDataFolder m_folder;
    ConfigStore m_store;
};

// The file is compared byte for byte with the one this program wrote when the format was made.
TEST_F(ProfileFileTest, ExportWritesTheGoldenFileByteForByte) {
    ShapeProfileOne();
    struct Case {
        const char* golden;
        bool lighting;
    };
    // Each export is compared with its golden file, and lighting=false must leave out the
    // Lightitems section entirely.
    for (const Case& c : {Case{"lighting.xml", true}, Case{"no_lighting.xml", false}}) {
        const std::string path = Path(c.golden);
        ASSERT_TRUE(ExportProfileFile(m_store, 1, "My profile", c.lighting, path));
        const std::string golden = std::string(CORVATT_TEST_FIXTURES) + "/profile/" + c.golden;
        const std::string written = ReadBytes(path);
        EXPECT_EQ(written, ReadBytes(golden)) << c.golden;
        EXPECT_EQ(written.find("Lightitems") != std::string::npos, c.lighting) << c.golden;
    }
}

TEST_F(ProfileFileTest, AProfileWithoutAssignmentsWritesAnEmptyKeyitems) {
    // Profile 2 is never shaped, so it has no assignments and lightmode is 1. The searched text
    // also fixes the \r\n line ends and the self-closing keyitems element.
    const std::string text = BuildProfileDocument(m_store, 2, "Profile 2", true);
    EXPECT_NE(text.find("<profileinfo name=\"Profile 2\">\r\n<keyitems/>\r\n<Lightitems lightmode=\"1\">\r\n"),
              std::string::npos)
        << text;
}

TEST_F(ProfileFileTest, ExportThenImportIntoTheSameProfileKeepsEverySetting) {
    ShapeProfileOne();
    const Rows before = Settings(1);
    const std::string path = Path("round trip.xml");
    ASSERT_TRUE(ExportProfileFile(m_store, 1, "Profile 1", true, path));
    // The profile is exported and read back into itself; only the name changes, because it is
    // taken from the file name "round trip.xml" and not from the "Profile 1" written inside.
    ASSERT_EQ(ImportProfileFile(m_store, 1, true, path), ProfileImport::kImported);
    EXPECT_EQ(Settings(1), before);
    EXPECT_EQ(Name(1), "round trip");
    EXPECT_EQ(ActiveMode(1), 3);
}

TEST_F(ProfileFileTest, ImportIntoAnotherProfileCarriesTheWholeProfile) {
    ShapeProfileOne();
    // An assignment that only profile 2 has; Settings(2) == Settings(1) after the import shows the
    // file replaced it rather than merging.
    m_store.SaveKeyAssignment(Key(2, 9, 2, 1, 0, "only in two"));
    const std::string path = Path("one.xml");
    ASSERT_TRUE(ExportProfileFile(m_store, 1, "Profile 1", true, path));
    ASSERT_EQ(ImportProfileFile(m_store, 2, true, path), ProfileImport::kImported);
    EXPECT_EQ(Settings(2), Settings(1));
    EXPECT_EQ(Name(2), "one");
    EXPECT_EQ(Name(1), "Profile 1");
}

TEST_F(ProfileFileTest, NameComesFromTheFileName) {
    struct Case {
        const char* path;
        const char* name;
    };
    // These cases show the name is the text after the last '/' with four characters dropped from
    // its end: "backup.xml" gives "backup", "noext" gives "n", and "a.b" or "abcd" give an empty
    // name; "配置备份.xml" works because ".xml" is four bytes.
    const Case cases[] = {
        {"/home/u/backup.xml", "backup"}, {"/home/u/a.b", ""},    {"abcd", ""}, {"x/a.xml", "a"},
        {"配置备份.xml", "配置备份"},     {"/my.dir/noext", "n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileNameFromPath(c.path), c.name) << c.path;

    // The name attribute of the file is not used.
    const std::string path = Write("backup.xml", "<profile><profileinfo name=\"other\"/></profile>");
    ASSERT_EQ(ImportProfileFile(m_store, 3, true, path), ProfileImport::kImported);
    EXPECT_EQ(Name(3), "backup");
}

TEST_F(ProfileFileTest, AssignmentsAreReplacedByTheFilesItems) {
    ShapeProfileOne();
    struct Case {
        const char* keyitems;
        int assignments;
    };
    // Each case wraps the given keyitems in a profileinfo and imports it into profile 1, replacing
    // whatever the previous case left.
    const Case cases[] = {
        // an empty keyitems removes every assignment
        {"<keyitems/>", 0},
        // no keyitems at all removes them too
        {"", 0},
        // items with macro_value and macro_value2 both 0 leave the button at its default
        {"<keyitems><item key_code=\"1\" macro_type=\"2\" macro_value=\"0\" macro_value2=\"0\"/>"
         "<item key_code=\"2\" macro_type=\"2\" macro_value=\"x\"/><item key_code=\"4\" macro_value=\"3\"/></keyitems>",
         1},
    };
    for (const Case& c : cases) {
        const std::string path =
            Write("keys.xml", std::string("<profile><profileinfo>") + c.keyitems + "</profileinfo></profile>");
        ASSERT_EQ(ImportProfileFile(m_store, 1, true, path), ProfileImport::kImported);
        EXPECT_EQ(Assignments(1), c.assignments) << c.keyitems;
    }
    // Key 4 from the last case had no macro_type or macro_desc and is stored with 0 and an empty
    // text; key 2, whose macro_value is not a number, was not stored, which is why the count is 1.
    KeyAssignment key;
    ASSERT_TRUE(m_store.GetKeyAssignment(1, 0, 4, key));
    EXPECT_EQ(key.macro_type, 0);
    EXPECT_EQ(key.macro_value, 3);
    EXPECT_EQ(key.macro_desc, "");
}

TEST_F(ProfileFileTest, SectionsAreFoundUnderProfileinfoOrDirectlyUnderProfile) {
    // DPIn in the file is stage n - 1 in the store: DPI1 fills stage 0 and DPI4 fills stage 3.
    const std::string sections =
        "<keyitems><item key_code=\"5\" macro_type=\"2\" macro_value=\"9\"/></keyitems>"
        "<Mouse_DPI dpi_flag=\"4\" dpi_index=\"3\" dpi_count=\"4\"><DPI1 value=\"400\" color=\"7\"/>"
        "<DPI4 value=\"5000\"/></Mouse_DPI>"
        "<Mouse><report_rate value=\"8\"/><move_closelight value=\"0\"/></Mouse>";
    // The same sections are read once inside profileinfo and once straight under profile, into
    // profile 2 both times.
    for (const std::string& text : {"<profile><profileinfo name=\"x\">" + sections + "</profileinfo></profile>",
                                    "<profile>" + sections + "</profile>"}) {
        const std::string path = Write("sections.xml", text);
        ASSERT_EQ(ImportProfileFile(m_store, 2, true, path), ProfileImport::kImported);
        EXPECT_EQ(Assignments(2), 1);
        EXPECT_EQ(Stored(2, keys::kDpiCount), "4");
        EXPECT_EQ(Stored(2, keys::DpiStageValue(0)), "400");
        EXPECT_EQ(Stored(2, keys::DpiStageColour(0)), "7");
        EXPECT_EQ(Stored(2, keys::DpiStageValue(3)), "5000");
        // a found element without the attribute stores an empty text
        EXPECT_EQ(Stored(2, keys::DpiStageColour(3)), "");
        // absent elements leave their keys alone
        EXPECT_EQ(Stored(2, keys::DpiStageValue(1)), "1600");
        EXPECT_EQ(Stored(2, keys::kReportRate), "8");
        EXPECT_EQ(Stored(2, keys::kMoveCloseLight), "0");
        // The file has no element for the sleep light, so its stored value is unchanged.
        EXPECT_EQ(Stored(2, keys::kSleepLight), "1");
    }
}

TEST_F(ProfileFileTest, ReadingMovesForwardOnly) {
    // Mouse before Mouse_DPI: once Mouse_DPI is found, the earlier Mouse is not seen.
    const std::string path = Write("order.xml",
                                   "<profile><Mouse><report_rate value=\"8\"/></Mouse>"
                                   "<Mouse_DPI dpi_flag=\"6\" dpi_index=\"0\" dpi_count=\"2\"/></profile>");
    ASSERT_EQ(ImportProfileFile(m_store, 1, true, path), ProfileImport::kImported);
    // dpi_count comes from Mouse_DPI, while the report rate keeps the value it had before the
    // import.
    EXPECT_EQ(Stored(1, keys::kDpiCount), "2");
    EXPECT_EQ(Stored(1, keys::kReportRate), "2");
}

TEST_F(ProfileFileTest, LightingRowsAreUpdatedNeverCreated) {
    // Only modes 1 and 2 have rows in profile 4.
    m_store.SetActiveLight(4, 1);
    // Counts the profile's light rows so the test can show that the import adds none.
    const std::string db_rows = "SELECT count(*) FROM t_light_data WHERE profile = 4";
    const int rows_before = std::stoi(QueryFile(Db(), db_rows)[0][0]);
    // text::Format fills %d with the lightmode; the items name mode 2, which has a row, and mode
    // 9, which does not.
    const std::string file =
        "<profile><Lightitems lightmode=\"%d\">"
        "<item light_mode=\"2\" brightness=\"1\" speed=\"3\" color_value7=\"255\"/>"
        "<item light_mode=\"9\" brightness=\"2\"/></Lightitems></profile>";

    // lighting: the row of mode 2 takes the file's values, mode 9 gets no row
    ASSERT_EQ(ImportProfileFile(m_store, 4, true, Write("light.xml", text::Format(file, 2))), ProfileImport::kImported);
    LightRecord light;
    ASSERT_TRUE(m_store.GetLight(4, 2, light));
    EXPECT_EQ(light.brightness, 1);
    EXPECT_EQ(light.speed, 3);
    EXPECT_EQ(light.color_value7, 255);
    EXPECT_EQ(light.color_value1, 0);  // missing attributes read 0
    EXPECT_EQ(ActiveMode(4), 2);
    EXPECT_EQ(std::stoi(QueryFile(Db(), db_rows)[0][0]), rows_before);

    // a lightmode naming a mode without a row leaves no mode active
    ASSERT_EQ(ImportProfileFile(m_store, 4, true, Write("light.xml", text::Format(file, 9))), ProfileImport::kImported);
    EXPECT_EQ(ActiveMode(4), -1);

    // a model without lighting does not read them
    m_store.SetActiveLight(4, 1);
    ASSERT_EQ(ImportProfileFile(m_store, 4, false, Write("light.xml", text::Format(file, 3))),
              ProfileImport::kImported);
    // Lightmode 3 and the items are ignored: mode 1 stays active and mode 2 keeps brightness 1
    // from the first import.
    EXPECT_EQ(ActiveMode(4), 1);
    ASSERT_TRUE(m_store.GetLight(4, 2, light));
    EXPECT_EQ(light.brightness, 1);
}

// Unlike a silent half-import, a file that is not a profile changes nothing at all, and the
// caller learns why.
TEST_F(ProfileFileTest, AFileThatIsNotAProfileChangesNothing) {
    ShapeProfileOne();
    const Rows before = Settings(1);
    // A directory named like a profile file makes the path exist without being readable as a file.
    std::filesystem::create_directories(Path("folder.xml"));
    struct Case {
        std::string path;
        ProfileImport result;
    };
    // The large file is kMaxProfileFileBytes spaces plus the 19 bytes of its two tags, so it is
    // just over the limit; empty text, non-XML text, unbalanced tags and a root other than profile
    // are each not a profile.
    const Case cases[] = {
        {Path("missing.xml"), ProfileImport::kMissing},
        {Path("folder.xml"), ProfileImport::kUnreadable},
        {Write("large.xml", "<profile>" + std::string(kMaxProfileFileBytes, ' ') + "</profile>"),
         ProfileImport::kUnreadable},
        {Write("empty.xml", ""), ProfileImport::kNotProfile},
        {Write("text.xml", "not xml at all"), ProfileImport::kNotProfile},
        {Write("broken.xml", "<profile><keyitems></profile>"), ProfileImport::kNotProfile},
        {Write("macro.xml", "<macro><keyitems/></macro>"), ProfileImport::kNotProfile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImportProfileFile(m_store, 1, true, c.path), c.result) << c.path;
        EXPECT_EQ(Name(1), "Profile 1") << c.path;
        EXPECT_EQ(Settings(1), before) << c.path;
    }
}

TEST_F(ProfileFileTest, ASaveThatCannotWriteFails) {
    // The parent folder does not exist, so the file cannot be created; next, a directory already
    // sits at the target path.
    EXPECT_FALSE(ExportProfileFile(m_store, 1, "Profile 1", true, Path("no such folder/p.xml")));
    std::filesystem::create_directories(Path("taken.xml"));
    EXPECT_FALSE(ExportProfileFile(m_store, 1, "Profile 1", true, Path("taken.xml")));
}

// Files made to hurt: deep nesting, many items, entity references, an internal DTD.
TEST_F(ProfileFileTest, HostileFilesAreReadWithinBounds) {
    // 100000 opening <a> tags that never close leave the document unbalanced, so kNotProfile is an
    // allowed outcome.
    std::string deep = "<profile><profileinfo>";
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    deep += "</profileinfo></profile>";

    std::string many = "<profile><keyitems>";
    // 20000 items with distinct key codes; whatever is imported must stay within
    // kMaxProfileFileItems.
    for (int i = 0; i < 20000; ++i) many += text::Format("<item key_code=\"%d\" macro_value=\"1\"/>", i);
    many += "</keyitems></profile>";

    std::string entities = "<profile><keyitems><item key_code=\"1\" macro_value=\"1\" macro_desc=\"";
    // 50000 groups of three character references; each reference stands for one character, so the
    // read description stays far shorter than the file.
    for (int i = 0; i < 50000; ++i) entities += "&amp;&#x41;&lt;";
    entities += "\"/></keyitems></profile>";

    // The entities nest: a is 10 characters, b is 7 a's (70), c is 8 b's (560) and d is 11 c's
    // (6160), so six &d; would be 36960 characters against a file of under 400 bytes, which the
    // size check below catches.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE profile [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<profile><keyitems><item key_code=\"1\" macro_value=\"1\" macro_desc=\"&d;&d;&d;&d;&d;&d;\"/></keyitems>"
        "</profile>";

    for (const std::string& text : {deep, many, entities, laughs}) {
        const std::string path = Write("hostile.xml", text);
        const ProfileImport result = ImportProfileFile(m_store, 1, true, path);
        // Either a bounded import or a rejection passes; what is checked is that neither the item
        // count nor any description outgrows the input.
        EXPECT_TRUE(result == ProfileImport::kImported || result == ProfileImport::kNotProfile);
        EXPECT_LE(Assignments(1), kMaxProfileFileItems);
        std::vector<KeyAssignment> keys;
        m_store.GetKeyAssignments(1, 0, keys);
        for (const KeyAssignment& key : keys) EXPECT_LE(key.macro_desc.size(), text.size());
    }
    EXPECT_EQ(Assignments(1), 1);  // the last file's one item
}

}  // namespace
}  // namespace corvatt
