/*
 * Reads the memory size and the firmware's product and vendor names from a Linux system, leaving
 * the defaults where a value is unavailable.
 */
#include "services/DeviceInfo.h"

#include <unistd.h>

#include <fstream>

namespace zavrik {
namespace {

// An unreadable or empty file gives "".
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

DeviceInfo DeviceInfo::FromSystem() {
    DeviceInfo d;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure. For example, 4194304 pages of 4096 bytes make 16384 megabytes.
    if (pages > 0 && pageSize > 0) d.systemMemoryMegabytes = int64_t(pages) * pageSize / (1024 * 1024);
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    if (!product.empty()) d.deviceModel = vendor.empty() ? product : product + " (" + vendor + ")";
    return d;
}

}  // namespace zavrik
