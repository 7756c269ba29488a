#pragma once

#include <chrono>
#include <functional>

#include <QDateTime>

// The core's one source of time: sample times, the last full refresh and the notification cooldown
// read the wall clock; the guard against a click that closes and reopens the dashboard reads the
// steady one, which a clock set back cannot move. Empty members read the system's clocks.
struct Clock
{
    std::function<QDateTime()> wall = {};
    std::function<std::chrono::steady_clock::time_point()> steady = {};

    [[nodiscard]] QDateTime now() const
    {
        return wall ? wall() : QDateTime::currentDateTimeUtc();
    }

    [[nodiscard]] std::chrono::steady_clock::time_point steadyNow() const
    {
        return steady ? steady() : std::chrono::steady_clock::now();
    }
};
