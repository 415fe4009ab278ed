// The well-formedness verdict on small documents, compared with xmllint as an outside reference.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "common/xml/XmlDocument.h"

namespace corvatt {
namespace {

struct Verdict {
    const char* file;
    bool ours;
    bool xmllint;
    const char* why_they_differ;
};

// Our verdict counts only: no element, more than one top-level element, an end tag without a
// start tag, a start tag never ended, markup cut off by the end. XML asks for more.
const Verdict kVerdicts[] = {
    {"good_simple.xml", true, true, ""},
    {"good_markup.xml", true, true, ""},
    {"good_quotes.xml", true, true, ""},
    {"good_nested.xml", true, true, ""},
    {"good_bom.xml", true, true, ""},
    {"bad_empty.xml", false, false, ""},
    {"bad_decl_only.xml", false, false, ""},
    {"bad_two_roots.xml", false, false, ""},
    {"bad_stray_end.xml", false, false, ""},
    {"bad_unended.xml", false, false, ""},
    {"bad_case_mismatch.xml", false, false, ""},
    {"bad_cut_tag.xml", false, false, ""},
    {"bad_cut_comment.xml", false, false, ""},
    {"bad_cut_cdata.xml", false, false, ""},
    {"bad_cut_doctype.xml", false, false, ""},
    {"bad_lone_lt.xml", false, false, ""},
    {"bad_never_ended.xml", false, false, ""},
    {"differ_unquoted_attr.xml", true, false, "attribute syntax is not checked"},
    {"differ_duplicate_attr.xml", true, false, "attribute names are not checked for repeats"},
    {"differ_no_blank_between_attrs.xml", true, false, "attribute syntax is not checked"},
    {"differ_text_outside.xml", true, false, "text outside the root element is not checked"},
    {"differ_undefined_entity.xml", true, false, "an unknown reference stays literal text"},
    {"differ_lt_in_attr.xml", true, false, "attribute values are not checked"},
    {"differ_bare_ampersand.xml", true, false, "character data is not checked"},
    {"differ_bad_name.xml", true, false, "a '<' that begins no name is read as text"},
    {"differ_blank_after_lt.xml", true, false, "a '<' that begins no name is read as text"},
};

std::string FixturePath(const char* file) { return std::string(CORVATT_TEST_FIXTURES) + "/xml/wf/" + file; }

TEST(XmlWellFormed, VerdictOfEachDocument) {
    for (const Verdict& v : kVerdicts) {
        XmlDocument doc;
        EXPECT_EQ(doc.LoadFile(FixturePath(v.file)), v.ours) << v.file;
        EXPECT_EQ(doc.IsWellFormed(), v.ours) << v.file;
    }
}

TEST(XmlWellFormed, AgreesWithXmllintExceptWhereListed) {
    if (std::system("xmllint --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    for (const Verdict& v : kVerdicts) {
        const std::string cmd = "xmllint --noout '" + FixturePath(v.file) + "' >/dev/null 2>&1";
        const bool lint_ok = std::system(cmd.c_str()) == 0;
        EXPECT_EQ(lint_ok, v.xmllint) << v.file;
        // The table gives a reason exactly where the two verdicts differ.
        EXPECT_EQ(v.ours != v.xmllint, std::string(v.why_they_differ) != "") << v.file;
    }
}

}  // namespace
}  // namespace corvatt
