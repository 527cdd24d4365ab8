/*
 * Turns the PRN setting into a PrinterDevice, opens it as a stream to a file or a command, and
 * passes job bytes on unchanged. A job calls openPrinter, then writePrinter or copyFileToPrinter
 * as needed, then closePrinter, whose result counts because buffered bytes may fail only there.
 */
#include "platform/system/printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

PrinterDevice printerDevice(const char* prnVariable) {
    std::string_view value = prnVariable != nullptr ? prnVariable : "";
    if (value.empty()) return {false, "prn.pcl"};
    if (value.front() == '|') return {true, std::string(value.substr(1))};
    return {false, std::string(value)};
}

PrinterDevice printerDeviceFromEnvironment() {
    return printerDevice(std::getenv("PRN"));
}

bool isPrinterDeviceName(std::string_view name) {
    // Drops one colon at most: "prn:" matches, while "prn::" keeps four characters and does not.
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    if (name.size() != 3) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(name[0]) == 'p' && lower(name[1]) == 'r' && lower(name[2]) == 'n';
}

bool printerReady(const PrinterDevice& device) {
    if (device.pipe) return device.target.find_first_not_of(' ') != std::string::npos;
    // Opening for appending creates nothing that was not about to be made
    // anyway, but a test should leave no empty file behind.
    bool existed = access(device.target.c_str(), F_OK) == 0;
    // `existed` must be taken before this call, since O_CREAT makes the file; otherwise the unlink
    // below could not tell a new file from one holding earlier jobs.
    int fd = open(device.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    if (!existed) unlink(device.target.c_str());
    return true;
}

bool openPrinter(const PrinterDevice& device, PrinterStream& stream) {
    stream = PrinterStream{};
    if (device.pipe) {
        if (!printerReady(device)) return false;
        // Empties the output buffers, so that text written earlier comes ahead of what the command
        // prints.
        std::fflush(nullptr);
        // The command comes from the user's own environment, like a DOS command.
        stream.file = popen(device.target.c_str(), "w");
        stream.pipe = true;
    } else {
        stream.file = std::fopen(device.target.c_str(), "ab");
    }
    return stream.file != nullptr;
}

bool writePrinter(PrinterStream& stream, std::string_view bytes) {
    if (stream.file == nullptr) return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), stream.file) == bytes.size();
}

bool closePrinter(PrinterStream& stream) {
    if (stream.file == nullptr) return false;
    // Asked before closing, because the FILE is gone afterwards.
    bool ok = std::ferror(stream.file) == 0;
    if (stream.pipe) {
        // A popen stream needs pclose, which also waits for the command and yields its status.
        int status = pclose(stream.file);
        ok = ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        // fclose stands first so that it runs even when `ok` is already false.
        ok = std::fclose(stream.file) == 0 && ok;
    }
    stream = PrinterStream{};
    return ok;
}

bool copyFileToPrinter(const std::string& path, PrinterStream& stream) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    char buffer[8192];
    bool ok = true;
    std::size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        ok = writePrinter(stream, std::string_view(buffer, n));
    }
    ok = ok && std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

}  // namespace platform
