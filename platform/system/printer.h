#pragma once
// The printer device "prn". Its bytes go where the environment variable PRN
// says: a file name, or "|command" for a pipe (such as "|lp -o raw"); without
// it, the file prn.pcl in the current folder. A file receives each job after
// the ones before, as paper comes out of a printer one job after another.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

struct PrinterDevice {
    bool pipe = false;
    std::string target;  // the file name, or the command of a pipe
};

struct PrinterStream {
    std::FILE* file = nullptr;
    bool pipe = false;
};

// The device named by `prnVariable` (the value of PRN; null when unset).
PrinterDevice printerDevice(const char* prnVariable);
// The device of this process's environment.
PrinterDevice printerDeviceFromEnvironment();

// Whether a name the user gives for print output is the printer device:
// "prn" or "prn:" in any case.
bool isPrinterDeviceName(std::string_view name);

// "Ready" when the device can be opened for writing. A pipe's command is not
// run to find out: a pipe is ready when its command is not empty.
bool printerReady(const PrinterDevice& device);

[[nodiscard]] bool openPrinter(const PrinterDevice& device, PrinterStream& stream);
[[nodiscard]] bool writePrinter(PrinterStream& stream, std::string_view bytes);
// Closes; false when a write failed or the pipe's command failed.
[[nodiscard]] bool closePrinter(PrinterStream& stream);

// Copies a file's bytes unchanged to an open printer stream.
[[nodiscard]] bool copyFileToPrinter(const std::string& path, PrinterStream& stream);

}  // namespace platform
