/*
 * Numbers each host from a process-wide counter and builds the default memory reading out of the
 * two separate virtual readings.
 */
#include "HostReadings.h"

#include <atomic>

namespace
{
std::atomic<quint64> nextIdentity { 1 };
} // namespace

HostReadings::HostReadings()
    : m_identity(nextIdentity.fetch_add(1, std::memory_order_relaxed))
{
}

quint64 HostReadings::identity() const
{
    return m_identity;
}

MemoryReading HostReadings::memoryReading() const
{
    return { .installedBytes = memorySize(), .counters = memoryCounters() };
}
