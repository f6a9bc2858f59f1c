#pragma once

// Resident and peak memory of this process, read from procfs, for the memory benchmarks.

#include <QFile>
#include <QString>

#include <cstdio>
#include <fstream>
#include <string>

namespace benchmem {

// A field of /proc/self/status in KiB (VmRSS, VmHWM), -1 when absent.
inline long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ':';
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Starts the peak (VmHWM) again from the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Reads one byte of every page of every file mapped from `dir` (or from the folder it links to),
// so that later peaks hold no pages of those files read for the first time; returns how many pages
// were touched.
inline long touchMappedFiles(const QString &dir)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    long pages = 0;
    const QString target = QFile::symLinkTarget(dir);
    const std::string prefix = QFile::encodeName(target.isEmpty() ? dir : target).toStdString();
    while (std::getline(maps, line)) {
        if (line.find(prefix) == std::string::npos)
            continue;
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &begin, &end) != 2)
            continue;
        for (unsigned long a = begin; a < end; a += 4096, ++pages)
            (void)*reinterpret_cast<volatile const char *>(a);
    }
    return pages;
}

} // namespace benchmem
