/*
 * Records a page as a list of operations and later renders that list as PCL escapes. The
 * PageWriter methods append to the PrintedPage they refer to, and call order matters: a rule or
 * text lands wherever the moves before it left the position, in the font last chosen. pclBytes
 * then renders each operation by itself, without looking at its neighbours.
 */
#include "arbrix/print/page.h"

#include <cstdio>
#include <cstdlib>

namespace arbrix {

namespace {

// The buffer cuts a result after 127 characters, so only short escapes filled with numbers go
// through here, not page text.
std::string format(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

void PageWriter::moveTo(int x, int y) {
    PageOp op;
    op.kind = PageOpKind::move;
    op.x = x;
    op.y = y;
    page.ops.push_back(std::move(op));
}

void PageWriter::moveX(int x) {
    PageOp op;
    op.kind = PageOpKind::moveX;
    op.x = x;
    page.ops.push_back(std::move(op));
}

void PageWriter::vRule(int length, int width, int shade) {
    PageOp op;
    op.kind = PageOpKind::rule;
    op.width = width;
    op.height = length;
    op.shade = shade;
    page.ops.push_back(std::move(op));
}

void PageWriter::hRule(int length, int thickness, int shade) {
    PageOp op;
    op.kind = PageOpKind::rule;
    op.width = length;
    op.height = thickness;
    op.shade = shade;
    page.ops.push_back(std::move(op));
}

void PageWriter::line(int x1, int y1, int x2, int y2, int width, int shade) {
    if (y1 != y2) {
        // A rule grows downwards from its start, so the smaller row comes first: from y 200 to 50
        // it moves to 50 and draws 150 dots.
        moveTo(x1, std::min(y1, y2));
        vRule(std::abs(y2 - y1), width, shade);
    } else if (x1 < x2) {
        moveTo(x1, y1);
        hRule(x2 - x1, width, shade);
    } else if (x2 < x1) {
        moveTo(x2, y1);
        hRule(x1 - x2, width, shade);
    }
}

void PageWriter::font(const PrintFont& f) {
    PageOp op;
    op.kind = PageOpKind::font;
    op.font = f;
    page.ops.push_back(std::move(op));
}

void PageWriter::text(std::string_view t) {
    PageOp op;
    op.kind = PageOpKind::text;
    op.text = std::string(t);
    page.ops.push_back(std::move(op));
}

void PageWriter::control(std::string_view t) {
    PageOp op;
    op.kind = PageOpKind::control;
    op.text = std::string(t);
    page.ops.push_back(std::move(op));
}

std::string pclFontSelection(const PrintFont& f) {
    if (f.softFont) return format("\033(%dX", f.id);
    std::string out = "\033(8U";
    out += format("\033(s%dP", f.proportional ? 1 : 0);
    if (f.typefaceFirst) out += format("\033(s%dT", f.typeface);
    // One decimal is sent: a pitch of 16.67 goes out as 16.7.
    if (f.pitch != 0) out += format("\033(s%1.1fH", f.pitch);
    out += format("\033(s%dV\033(s%dS\033(s%dB\033(s%dT\033(2@", f.pointSize, f.style, f.weight,
                  f.typeface);
    return out;
}

std::string pclOrientation(bool landscape) {
    return landscape ? "\033&l1O" : "\033&l0O";
}

std::string pclBytes(const PageOp& op) {
    switch (op.kind) {
        case PageOpKind::move:
            return format("\033*p%dX\033*p%dY", op.x, op.y);
        case PageOpKind::moveX:
            return format("\033*p%dX", op.x);
        case PageOpKind::rule:
            // Fill 2 is shaded and takes its grey from the G value; fill 0 is solid black, used
            // from shade 100 up.
            return format("\033*c%dG\033*c%dA\033*c%dB\033*c%dP", op.shade, op.width, op.height,
                          op.shade < 100 ? 2 : 0);
        case PageOpKind::font:
            return pclFontSelection(op.font);
        case PageOpKind::text:
        case PageOpKind::control:
            return op.text;
    }
    return {};
}

// The form feed is left to openPcl, which appends it after each page.
std::string pclBytes(const PrintedPage& page) {
    std::string out;
    for (const PageOp& op : page.ops) out += pclBytes(op);
    return out;
}

}  // namespace arbrix
