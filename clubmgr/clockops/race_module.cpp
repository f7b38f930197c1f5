/*
 * Opens the ring reader's port for the reader module under PortTableMutex, with no settings
 * string, and closes it in the destructor only when it was opened valid.
 */
#include "device_modules.h"

#include "clock_values.h"
#include "device_link.h"
#include "port_finding.h"
#include "settings_file.h"

using namespace clockops;

TRaceModule::TRaceModule()
{
    PortName = FindPort(ModuleKind::Reader);
    const std::lock_guard<std::mutex> lock(PortTableMutex());
    PortHandle = static_cast<int32_t>(link::ReaderOpenPort(PortName.toLocal8Bit().constData(), nullptr));
    // A zero handle counts as invalid without asking the link.
    PortValid = PortHandle != 0 && link::ReaderIsPortValid(static_cast<uint32_t>(PortHandle)) != 0;
}

TRaceModule::~TRaceModule()
{
    const std::lock_guard<std::mutex> lock(PortTableMutex());
    if (PortValid)
        link::ReaderClosePort(static_cast<uint32_t>(PortHandle));
}

