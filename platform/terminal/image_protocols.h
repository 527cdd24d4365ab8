#pragma once
// A rectangle of a shown frame in the two image protocols of terminals:
// sixel graphics (colour registers = the frame's indices) and the kitty
// graphics protocol (zlib-compressed RGB). Each is appended to `out` as one
// image to be drawn with its top left corner at the cursor, which it leaves
// where it was placed.

#include <string>

#include "platform/terminal/shown_frame.h"

namespace platform {

void appendSixel(std::string& out, const ShownFrame& frame, const PixelRect& rect);

// Image `id` (1 and up); `quiet` asks the terminal to send no answer.
void appendKittyImage(std::string& out, const ShownFrame& frame, const PixelRect& rect, int id);
// Removes image `id`, or every image when `id` is 0, from the terminal.
void appendKittyDelete(std::string& out, int id);

// The kitty query: a one-pixel image the terminal is asked to check and
// not keep; a terminal that speaks the protocol answers "OK".
constexpr const char* kittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// Standard base64, as the kitty protocol carries its data.
std::string base64(const std::string& bytes);

}  // namespace platform
