#pragma once

// Raw readings of the host; placeholder until the host layer lands.
class HostReadings
{
public:
    virtual ~HostReadings() = default;
};
