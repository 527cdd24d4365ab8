/*
 * Picks by the ending of the print file's name how a job is written, and fills a PrintOutput with
 * the functions the job then calls. openPrintOutput hands over to one opener each for PCL, PDF and
 * picture files; each opener tries its target first, so a bad path fails before a page is drawn.
 * The functions hold their file, stream or cairo state through shared pointers, which keep it
 * alive after the opener returns. Pages must come before close, which commits or closes the target
 * and for a PDF gives up the cairo objects that drawing needs.
 */
#include "arbrix/print/print_output.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>

#include "arbrix/print/picture.h"
#include "core/errors.h"
#include "core/safe_file.h"

namespace arbrix {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the name is folded to lower case, so `ending` must be given in lower case: "TREE.PDF"
// matches ".pdf".
bool endsWith(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    const std::string_view tail = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (lower(tail[i]) != ending[i]) return false;
    return true;
}

// Cairo measures a PDF in points: 2550 dots x 0.24 = 612 points, the width of a letter page.
constexpr double pointsPerDot = 72.0 / 300.0;

// Once a picture is written no cairo object is left: the font caches of
// cairo and fontconfig go too, instead of staying to the end of the run.
void releaseFontCaches() {
    // Cairo goes first because its caches can hold fontconfig objects, and it may be reset only
    // when no cairo object is in use.
    cairo_debug_reset_static_data();
    FcFini();
}

// Why the print file `name` is not written; empty while `file` has not failed.
std::string notWritten(const core::SafeFile& file, const std::string& name) {
    if (file.error() == 0) return {};
    return "PRINT FILE " + name + " NOT WRITTEN: " + core::systemReason(file.error());
}

// The output says why its file failed, from the file's own state at the time.
void explainFailures(PrintOutput& output, const std::shared_ptr<core::SafeFile>& file,
                     const std::string& name) {
    // Captured by value, so the reason can still be asked for after the opener has returned false
    // and its own pointer is gone.
    output.whyFailed = [file, name] { return notWritten(*file, name); };
}

bool writeWhole(const std::string& name, const std::string& bytes) {
    core::SafeFile out;
    if (!out.open(name)) return false;
    out.write(bytes);
    return out.commit();
}

// Cairo's stream callback; `closure` is the SafeFile. A failed write becomes an error status,
// which a surface keeps from then on, so a later status check still sees it.
cairo_status_t writeToSafeFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<core::SafeFile*>(closure);
    const bool ok = out->write(std::string_view(reinterpret_cast<const char*>(data), length));
    return ok ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool openPcl(const std::string& printFile, const platform::PrinterDevice& device,
             PrintOutput& output) {
    // On this path whyFailed stays unset, and printTree falls back on its general messages.
    if (platform::isPrinterDeviceName(printFile)) {
        auto stream = std::make_shared<platform::PrinterStream>();
        if (!platform::printerReady(device) || !platform::openPrinter(device, *stream))
            return false;
        output.raw = [stream](std::string_view bytes) {
            return platform::writePrinter(*stream, bytes);
        };
        output.page = [stream](const PrintedPage& page) {
            // The form feed ends the page, so the next one starts on a new sheet.
            return platform::writePrinter(*stream, pclBytes(page) + "\f");
        };
        output.close = [stream] { return platform::closePrinter(*stream); };
        return true;
    }
    // A print file replaces the one before only once it is whole.
    auto file = std::make_shared<core::SafeFile>();
    // Set before the open, so that a failed open can be explained too.
    explainFailures(output, file, printFile);
    if (!file->open(printFile)) return false;
    output.raw = [file](std::string_view bytes) { return file->write(bytes); };
    output.page = [file](const PrintedPage& page) { return file->write(pclBytes(page) + "\f"); };
    output.close = [file] { return file->commit(); };
    return true;
}

// What the PDF functions share. The destructor serves a job given up before close; its body runs
// while `file` still exists, which matters because destroying a surface can still write through
// the callback.
struct PdfState {
    core::SafeFile file;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~PdfState() {
        if (cr != nullptr) cairo_destroy(cr);
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
};

bool openPdf(const std::string& printFile, bool landscape, PrintOutput& output) {
    // Landscape swaps the sides: 792 by 612 points instead of 612 by 792.
    const double width = (landscape ? letterHeightDots : letterWidthDots) * pointsPerDot;
    const double height = (landscape ? letterWidthDots : letterHeightDots) * pointsPerDot;
    auto state = std::make_shared<PdfState>();
    // This pointer leads to the file but shares ownership of the whole state, so the file cannot
    // go while its reason may still be asked for.
    explainFailures(output, std::shared_ptr<core::SafeFile>(state, &state->file), printFile);
    if (!state->file.open(printFile)) return false;
    state->surface =
        cairo_pdf_surface_create_for_stream(writeToSafeFile, &state->file, width, height);
    if (cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS) return false;
    state->cr = cairo_create(state->surface);
    // From here one unit is one dot, as drawPicturePage expects.
    cairo_scale(state->cr, pointsPerDot, pointsPerDot);
    // Printer escapes mean nothing in a picture; they are dropped and reported as written, or the
    // job would count as failed.
    output.raw = [](std::string_view) { return true; };
    output.page = [state](const PrintedPage& page) {
        // Whatever drawing changes in the context is undone, so the next page starts from the same
        // scale.
        cairo_save(state->cr);
        drawPicturePage(state->cr, page);
        cairo_restore(state->cr);
        cairo_show_page(state->cr);
        return cairo_status(state->cr) == CAIRO_STATUS_SUCCESS;
    };
    output.close = [state] {
        // Finishing writes the rest of the PDF through the callback, so it has to come before the
        // commit.
        cairo_surface_finish(state->surface);
        bool ok = cairo_surface_status(state->surface) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(state->cr);
        cairo_surface_destroy(state->surface);
        // Cleared so that the destructor does not destroy them a second time.
        state->cr = nullptr;
        state->surface = nullptr;
        releaseFontCaches();
        ok = state->file.commit() && ok;
        return ok;
    };
    return true;
}

bool openPages(const std::string& printFile, bool landscape, PictureKind kind,
               PrintOutput& output) {
    // The first page's folder must take a file before anything is printed.
    {
        auto probe = std::make_shared<core::SafeFile>();
        explainFailures(output, probe, printFile);
        if (!probe->open(printFile)) return false;
        // The reason belonged to the probe. The page files are opened later, each on its own, so a
        // failure there is reported without one.
        output.whyFailed = nullptr;
    }
    // Shared, because a lambda's own copies are constant while it runs, and the count has to go up
    // with each page.
    auto count = std::make_shared<int>(0);
    output.raw = [](std::string_view) { return true; };
    output.page = [=](const PrintedPage& page) {
        // The index moves on even when a page fails, so file numbers stay in step with page
        // numbers.
        const std::string name = pictureFileName(printFile, (*count)++);
        if (kind == PictureKind::svg) return writeWhole(name, svgPage(page, landscape));
        const int width = landscape ? letterHeightDots : letterWidthDots;
        const int height = landscape ? letterWidthDots : letterHeightDots;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        // A new image surface is black, so the paper is painted white first.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        drawPicturePage(cr, page);
        cairo_destroy(cr);
        core::SafeFile file;
        bool ok = file.open(name) && cairo_surface_write_to_png_stream(
                                         surface, writeToSafeFile, &file) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        ok = ok && file.commit();
        return ok;
    };
    output.close = [kind] {
        // SVG pages are built as text, so only PNG has used cairo's fonts here.
        if (kind == PictureKind::png) releaseFontCaches();
        return true;
    };
    return true;
}

}  // namespace

PictureKind pictureKind(std::string_view printFile) {
    if (endsWith(printFile, ".pdf")) return PictureKind::pdf;
    if (endsWith(printFile, ".svg")) return PictureKind::svg;
    if (endsWith(printFile, ".png")) return PictureKind::png;
    return PictureKind::none;
}

std::string pictureFileName(std::string_view printFile, int index) {
    if (index == 0) return std::string(printFile);
    // "tree.svg" with index 1 gets the suffix "-2" and becomes "tree-2.svg".
    const std::size_t dot = printFile.rfind('.');
    const std::size_t slash = printFile.rfind('/');
    const std::string suffix = "-" + std::to_string(index + 1);
    // A dot before the last slash belongs to a folder: "out.d/tree" becomes "out.d/tree-2".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(printFile) + suffix;
    return std::string(printFile.substr(0, dot)) + suffix + std::string(printFile.substr(dot));
}

bool openPrintOutput(const std::string& printFile, const platform::PrinterDevice& device,
                     bool landscape, PrintOutput& output) {
    switch (pictureKind(printFile)) {
        case PictureKind::none:
            return openPcl(printFile, device, output);
        case PictureKind::pdf:
            return openPdf(printFile, landscape, output);
        case PictureKind::svg:
        case PictureKind::png:
            return openPages(printFile, landscape, pictureKind(printFile), output);
    }
    return false;
}

}  // namespace arbrix
