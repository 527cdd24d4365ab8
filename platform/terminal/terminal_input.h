#pragma once
// The bytes a terminal sends, decoded: typed keys as the PC keyboard's DOS
// codes, mouse reports, and the answers to the questions the program asks
// the terminal (device attributes, the kitty graphics query, its version
// and its size in pixels). Answers are taken out wherever they arrive, so
// a late answer is never read as typed keys, and keys typed while the
// terminal is being asked are kept in order.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the terminal told about itself.
struct TerminalAnswers {
    bool deviceAttributes = false;        // the primary device attributes came
    std::vector<int> attributes;          // their numbers; 4 = sixel graphics
    bool kittyAnswered = false;           // the kitty graphics query was answered OK
    std::string version;                  // XTVERSION: "tmux 3.3a", "XTerm(379)" ...
    int pixelWidth = 0, pixelHeight = 0;  // the text area in pixels
    int cellWidth = 0, cellHeight = 0;    // one cell in pixels
    int deviceAttributeAnswers = 0;       // how many such answers came (tmux passes a second)
    bool sixel() const;
    bool insideTmux() const { return version.starts_with("tmux"); }
};

struct TerminalKeyEvent {
    enum class Kind { key, mouse };
    Kind kind = Kind::key;
    bool extended = false;    // key: reads as 0, then `code`
    int code = 0;             // key: the byte, or the scan code
    bool alt = false;         // key: came as an Alt chord
    int column = 0, row = 0;  // mouse: 0-based cell
    int buttons = 0;          // mouse: held after the report, bit 0 left, 1 right, 2 middle
};

class TerminalInputDecoder {
public:
    // Takes in bytes as read.
    void feed(std::string_view bytes);
    // Decodes what is complete. A lone Esc, or the start of a sequence, is
    // kept back until `flushPending` says no more is coming.
    void decode();
    // The time for more of a sequence is over: a held-back Esc is a key.
    void flushPending();
    bool holdingBack() const { return !buffer_.empty(); }

    std::deque<TerminalKeyEvent> events;
    TerminalAnswers answers;

private:
    // Length of the complete item at the start of `buffer_`, 0 when it is
    // not yet complete.
    std::size_t decodeOne(bool final);
    void key(int code, bool extended, bool alt = false);
    void csi(std::string_view params, char final, bool alt);
    void ss3(std::string_view params, char final, bool alt);
    void stringAnswer(char introducer, std::string_view body);

    std::string buffer_;
    int mouseButtons_ = 0;
};

}  // namespace platform
