/*
 * Draws a page's operations either on a cairo context or as SVG text. Both walk the list in order
 * with a Pen that holds the current position and font: movePen takes the operations that only
 * change this state, and what remains, rules and texts, is drawn at the pen. Font family, em size
 * and UTF-8 conversion come from the same helpers, so the two pictures agree on them. They differ
 * after a text: the cairo path moves the pen on by the text's width, the SVG path leaves it.
 */
#include "arbrix/print/picture.h"

#include <cairo.h>

#include <cstdio>

namespace arbrix {

namespace {

// The default line spacing of the printer: six lines an inch.
constexpr int lineFeedDots = 50;

struct Pen {
    double x = 0, y = 0;
    PrintFont font;
};

// Moves, font choices and line ends change only the pen: true when `op` was
// one of them.
bool movePen(Pen& pen, const PageOp& op) {
    switch (op.kind) {
        case PageOpKind::move:
            pen.x = op.x;
            pen.y = op.y;
            return true;
        case PageOpKind::moveX:
            pen.x = op.x;
            return true;
        case PageOpKind::font:
            pen.font = op.font;
            return true;
        case PageOpKind::control:
            // A line feed keeps the column and a carriage return keeps the row, so "\r\n" at (400,
            // 100) leads to (0, 150).
            for (const char c : op.text) {
                if (c == '\n') pen.y += lineFeedDots;
                if (c == '\r') pen.x = 0;
            }
            return true;
        case PageOpKind::rule:
        case PageOpKind::text:
            return false;
    }
    return false;
}

// The clamp keeps cairo's grey within 0 to 1 and the SVG level within two hex digits.
int shadePercent(const PageOp& op) {
    return std::min(std::max(op.shade, 0), 100);
}

// Cairo keeps its own copy of the face and size, so this must run again whenever the pen's font
// changes.
void selectFont(cairo_t* cr, const PrintFont& f) {
    // Cairo wants a null-terminated name, which a string_view does not promise.
    const std::string family(pictureFontFamily(f));
    cairo_select_font_face(cr, family.c_str(),
                           f.style != 0 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           f.weight > 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, pictureFontSize(f));
}

std::string escapeXml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Control characters have no place in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// Six significant digits without trailing zeros: 2550 / 300.0 gives "8.5".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

std::string_view pictureFontFamily(const PrintFont& f) {
    if (f.softFont) return "Nimbus Mono PS";
    switch (f.typeface) {
        case 4:
            return "Nimbus Sans";  // Helv
        case 11:
            return "Nimbus Sans";  // Presentations
        case 6:
            return "Nimbus Sans";  // Gothic
        case 5:
            return "Nimbus Roman";  // Tms Rmn
        case 9:
            return "C059";  // Casion
        case 7:
            return "Z003";  // Script
        default:
            return "Nimbus Mono PS";  // Courier and the other fixed-pitch faces
    }
}

// At 10 characters an inch each one is 30 dots wide, so the em is 30 / 0.6 = 50 dots. Soft fonts,
// proportional fonts and a pitch of 0 go by point size instead: 12 points are also 50 dots.
double pictureFontSize(const PrintFont& f) {
    // Nimbus Mono's characters are 0.6 em wide.
    if (!f.softFont && !f.proportional && f.pitch > 0) return 300.0 / f.pitch / 0.6;
    // A font without a point size is drawn at 8 points, so the em never becomes zero.
    const int points = f.pointSize > 0 ? f.pointSize : 8;
    return points * 300.0 / 72.0;
}

std::string pictureText(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The lead byte's high bits give the length of its sequence; 0 marks a byte that cannot
        // start one.
        std::size_t length = b < 0x80         ? 1
                             : (b >> 5) == 6  ? 2
                             : (b >> 4) == 14 ? 3
                             : (b >> 3) == 30 ? 4
                                              : 0;
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool valid = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        // Only bytes from 0x80 up get here, so two UTF-8 bytes are enough: a lone 0xE9 becomes
        // 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
        // Only one byte is used up, so those after a broken lead byte are examined afresh.
        ++i;
    }
    return out;
}

// Leaves the operator, colour and font of the context changed; a caller that goes on using it must
// save and restore around the call. The page beneath should be white, as multiplying with black
// gives black.
void drawPicturePage(void* cairoContext, const PrintedPage& page) {
    auto* cr = static_cast<cairo_t*>(cairoContext);
    // The printer's shaded rules only add black dots: a grey fill over a
    // black outline leaves the outline black. Multiplying does the same.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    Pen pen;
    // Text that comes before any font operation is drawn in the default PrintFont, not in whatever
    // the context had selected.
    selectFont(cr, pen.font);
    for (const PageOp& op : page.ops) {
        if (movePen(pen, op)) {
            if (op.kind == PageOpKind::font) selectFont(cr, pen.font);
            continue;
        }
        if (op.kind == PageOpKind::rule) {
            const double grey = 1.0 - shadePercent(op) / 100.0;
            cairo_set_source_rgb(cr, grey, grey, grey);
            cairo_rectangle(cr, pen.x, pen.y, op.width, op.height);
            cairo_fill(cr);
            continue;
        }
        const std::string text = pictureText(op.text);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        cairo_move_to(cr, pen.x, pen.y);
        cairo_show_text(cr, text.c_str());
        // A text that follows without a move continues where this one ended.
        pen.x += extents.x_advance;
    }
}

std::string svgPage(const PrintedPage& page, bool landscape) {
    const int width = landscape ? letterHeightDots : letterWidthDots;
    const int height = landscape ? letterWidthDots : letterHeightDots;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width / 300.0) +
           "in\" height=\"" + number(height / 300.0) + "in\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) + "\">\n";
    // The rules are blended by multiplying, so they need this white ground beneath them.
    out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"#ffffff\"/>\n";
    Pen pen;
    for (const PageOp& op : page.ops) {
        if (movePen(pen, op)) continue;
        if (op.kind == PageOpKind::rule) {
            // Integer rounding to the nearest level: shade 30 gives (7650 + 50) / 100 = 77, so
            // level 178 and colour "#b2b2b2".
            const int level = 255 - (shadePercent(op) * 255 + 50) / 100;
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02x%02x%02x", level, level, level);
            out += "<rect x=\"" + number(pen.x) + "\" y=\"" + number(pen.y) + "\" width=\"" +
                   std::to_string(op.width) + "\" height=\"" + std::to_string(op.height) +
                   "\" fill=\"" + colour + "\" style=\"mix-blend-mode:multiply\"/>\n";
            continue;
        }
        const PrintFont& f = pen.font;
        out += "<text x=\"" + number(pen.x) + "\" y=\"" + number(pen.y) + "\" font-family=\"" +
               std::string(pictureFontFamily(f)) + "\" font-size=\"" + number(pictureFontSize(f)) +
               "\"";
        if (f.style != 0) out += " font-style=\"italic\"";
        if (f.weight > 0) out += " font-weight=\"bold\"";
        // Without xml:space, runs of spaces would collapse and shift the text. The conversion to
        // UTF-8 comes before escaping, which then sees whole characters as bytes it passes
        // through.
        out += " xml:space=\"preserve\">" + escapeXml(pictureText(op.text)) + "</text>\n";
        // The pen stays: every text of the page that follows another starts
        // after a move, and this one's width is the font's business.
    }
    out += "</svg>\n";
    return out;
}

}  // namespace arbrix
