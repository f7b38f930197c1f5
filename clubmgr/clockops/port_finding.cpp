/*
 * Works out the port a module opens, in this order: the process-wide override, then ReaderPort= or
 * ClockPort=, then Port= from LCXS.ini, then ChoosePort over a scan of /dev. The override strings
 * are guarded by a QMutex because they are set and read from different threads. PortTableMutex is
 * a separate lock that modules hold while opening or closing ports.
 */
#include "port_finding.h"

#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QMutex>

namespace clockops {

namespace {

// Set by the demo devices on the window's thread, read by the sessions' workers: guarded.
QMutex overrideLock;
QString readerOverride;
QString clockOverride;

QString &overrideFor(ModuleKind kind)
{
    // Every kind other than Reader maps to the clock override.
    return kind == ModuleKind::Reader ? readerOverride : clockOverride;
}

// A ttyS node is a real port when the kernel found a UART behind it (type is not 0).
bool UartPresent(const QString &sysTtyRoot, const QString &name)
{
    QFile type(sysTtyRoot + QLatin1Char('/') + name + QStringLiteral("/type"));
    if (!type.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const int value = QString::fromLatin1(type.readAll()).trimmed().toInt(&ok);
    // A missing or unreadable file, or text that is not a number, counts as no UART.
    return ok && value != 0;
}

} // namespace

QStringList SystemSerialPorts(const QString &devRoot, const QString &sysTtyRoot)
{
    QDir dev(devRoot);
    QStringList ports;
    const QStringList names = dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                                             QStringLiteral("ttyACM*")},
                                            QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // Only ttyS nodes are checked against sysfs; ttyUSB and ttyACM nodes are listed whenever
        // they exist.
        if (name.startsWith(QLatin1String("ttyS")) && !UartPresent(sysTtyRoot, name))
            continue;
        ports << dev.filePath(name);
    }
    // Sorted so the chosen port and the order in the boxes do not depend on directory order.
    ports.sort();
    return ports;
}

QString ChoosePort(const QString &explicitPort, const QStringList &systemPorts)
{
    if (!explicitPort.trimmed().isEmpty())
        return explicitPort.trimmed();
    // With none or several ports the default is used: with /dev/ttyS0 and /dev/ttyUSB0 both
    // present, kDefaultPort is returned, not the USB one.
    if (systemPorts.size() == 1)
        return systemPorts.front();
    return QString::fromLatin1(kDefaultPort);
}

namespace {
QString PortKey(ModuleKind kind)
{
    return kind == ModuleKind::Reader ? QStringLiteral("ReaderPort") : QStringLiteral("ClockPort");
}
} // namespace

bool SetExplicitPort(ModuleKind kind, const QString &port)
{
    return WriteParameter(PortKey(kind), port.trimmed());
}

QString ExplicitPortSetting(ModuleKind kind)
{
    const QString specific = ReadParameter(PortKey(kind));
    if (!specific.isEmpty())
        return specific;
    // The kind's own key wins; Port= is read only when that key is empty.
    return ReadParameter(QStringLiteral("Port"));
}

void SetPortOverride(ModuleKind kind, const QString &port)
{
    const QMutexLocker hold(&overrideLock);
    overrideFor(kind) = port;
}

bool PortOverridden(ModuleKind kind)
{
    const QMutexLocker hold(&overrideLock);
    return !overrideFor(kind).isEmpty();
}

QString FindPort(ModuleKind kind)
{
    {
        const QMutexLocker hold(&overrideLock);
        // The lock covers only the override; LCXS.ini and /dev are read outside it.
        if (!overrideFor(kind).isEmpty())
            return overrideFor(kind);
    }
    const QString explicitPort = ExplicitPortSetting(kind);
    if (!explicitPort.isEmpty())
        return explicitPort;
    return ChoosePort(QString(), SystemSerialPorts());
}

std::mutex &PortTableMutex()
{
    // A function-local static, made on first use and shared by every module of the process.
    static std::mutex mutex;
    return mutex;
}

} // namespace clockops
