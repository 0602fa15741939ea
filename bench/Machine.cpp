/*
 * Small helpers for the benchmarks: the CPU name from /proc/cpuinfo, seconds as text, and the
 * launcher folder taken from the running executable's path.
 */
#include "bench/Machine.h"

#include <QFile>

#include <filesystem>

namespace tavlo::bench {

QString cpuName()
{
    QFile info("/proc/cpuinfo");
    if (info.open(QIODevice::ReadOnly | QIODevice::Text))
        for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine())
            if (line.startsWith("model name"))
                return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    return "unknown CPU";
}

QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 3) + " s";
}

void useProgramsBesideThisOne()
{
    // An existing TAVLO_BIN_DIR is left alone; otherwise the folder of the /proc/self/exe link
    // target is used.
    if (qEnvironmentVariableIsEmpty("TAVLO_BIN_DIR"))
        qputenv("TAVLO_BIN_DIR", QFile::encodeName(QString::fromStdString(
                                     std::filesystem::read_symlink("/proc/self/exe").parent_path().string())));
}

}  // namespace tavlo::bench
