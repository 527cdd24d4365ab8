/*
 * Checks picture output by value: how a path gives the picture kind and the page file names, how a
 * PrintFont becomes a family and size, and how a page filled through PageWriter reads as SVG text.
 */
#include <gtest/gtest.h>

#include "arbrix/print/picture.h"
#include "arbrix/print/print_output.h"

namespace arbrix {
namespace {

TEST(PrintOutput, TheEndingChoosesThePictureAndLaterPagesNumberTheirFiles) {
    struct Case {
        const char* file;
        PictureKind kind;
        // The name expected for page index 1. The suffix goes before the ending, and a dot in a
        // directory name does not count as one.
        const char* second;
    };
    const Case cases[] = {
        {"tree.svg",         PictureKind::svg,  "tree-2.svg"        },
        {"Fig.PNG",          PictureKind::png,  "Fig-2.PNG"         },
        {"out/a.b/tree.pdf", PictureKind::pdf,  "out/a.b/tree-2.pdf"},
        {"out/a.b/tree",     PictureKind::none, "out/a.b/tree-2"    },
        {"prn",              PictureKind::none, "prn-2"             },
        {"tree.pcl",         PictureKind::none, "tree-2.pcl"        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(pictureKind(c.file), c.kind);
        EXPECT_EQ(pictureFileName(c.file, 0), c.file);
        EXPECT_EQ(pictureFileName(c.file, 1), c.second);
    }
}

TEST(PrintOutput, TypefacesStandAsTheUrwFontsAndFixedPitchSetsTheSize) {
    PrintFont f;
    f.typeface = 3;
    f.pitch = 10;
    EXPECT_EQ(pictureFontFamily(f), "Nimbus Mono PS");
    EXPECT_DOUBLE_EQ(pictureFontSize(f), 50.0);  // 30 dots a character, 0.6 em
    f.typeface = 4;
    f.proportional = true;
    f.pointSize = 12;
    EXPECT_EQ(pictureFontFamily(f), "Nimbus Sans");
    EXPECT_DOUBLE_EQ(pictureFontSize(f), 50.0);  // 12 points at 300 dots an inch
    f.typeface = 5;
    EXPECT_EQ(pictureFontFamily(f), "Nimbus Roman");
    // Bytes that are not UTF-8 read as Latin-1, so cairo always gets a valid text.
    EXPECT_EQ(pictureText("caf\xe9"), "caf\xc3\xa9");
    // Text that is already valid UTF-8 must come through unchanged, not be converted a second
    // time.
    EXPECT_EQ(pictureText("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST(PrintOutput, SvgPagesAreTheRulesAndTextsOfThePage) {
    PrintedPage page;
    PageWriter w{page};
    w.moveTo(100, 200);
    // The arguments are height, width and shade. Shade 60 leaves 40% of white: 0.4 x 255 = 102,
    // hex 66, hence the fill #666666.
    w.vRule(50, 4, 60);
    w.moveTo(300, 400);
    w.text("A & <B>");
    const std::string svg = svgPage(page, true);
    // At 300 dots an inch, 3300 by 2550 is an 11 by 8.5 inch sheet on its side.
    EXPECT_NE(svg.find("viewBox=\"0 0 3300 2550\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"100\" y=\"200\" width=\"4\" height=\"50\" fill=\"#666666\""),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"300\" y=\"400\""), std::string::npos);
    EXPECT_NE(svg.find(">A &amp; &lt;B&gt;</text>"), std::string::npos);
}

}  // namespace
}  // namespace arbrix
