/*
 * Checks the name derived for the settings file and the farewell written for return codes 1 and 2.
 * Sessions are used without reset_session, so environment variables play no part.
 */
#include "nuxa/session/session.h"

#include <gtest/gtest.h>

namespace nuxa {
namespace {

TEST(EditorSession, SettingsFileNameOfTheDataFile) {
    struct Case {
        std::string_view data, settings;
    };
    // The cut is at the first dot of the name, so "moths.v2.ss" loses both endings.
    const Case cases[] = {
        {"data.ss",              "data.nux"             },
        {"data",                 "data.nux"             },
        {"moths.v2.ss",          "moths.nux"            },
 // Only the file's own name is cut, never its folder.
        {"../runs.old/moths.ss", "../runs.old/moths.nux"},
        {"./data",               "./data.nux"           },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(settings_file_name(c.data), c.settings);
    }
}

TEST(EditorSession, FarewellByReturnCode) {
    Session s;
    s.dataFileName = "moths.ss";
    leave_program(s, 1);
    leave_program(s, 0);  // the first way out counts
    // XXX is the default last message. No location was set, so its line is absent between the
    // return code and the file's line.
    EXPECT_EQ(farewell_text(s),
              "\nNUXA 0.85 [32 bit] ENDED GRACEFULLY\n"
              "\nXXX : RETURN CODE: 1\n"
              "\nFILE moths.ss NOT FOUND\n"
              "WE NOW RETURN CONTROL OF YOUR TELEVISION TO YOU\n");
    Session t;
    t.dataFileName = "x.ss";
    leave_program(t, 2);
    EXPECT_NE(farewell_text(t).find("\nFILE x.ss NOT HENNIG86 or NO XREAD\n"), std::string::npos);
}

}  // namespace
}  // namespace nuxa
