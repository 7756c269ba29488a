/*
 * Plain value types for a machine snapshot and its temperature sensors, compared member by member.
 */
#pragma once

#include <optional>

#include <QList>
#include <QString>

// One kept temperature reading; identified by its name.
struct MacThermalSensor
{
    QString name = {};
    double tempCelsius = 0;
    QString category = {};

    // Refers to the sensor's own name, so it must not outlive the sensor; two sensors with equal
    // names share an id.
    [[nodiscard]] const QString &id() const
    {
        return name;
    }

    bool operator==(const MacThermalSensor &) const = default;
};

// A snapshot of the machine the program runs on.
struct MacHardwareInfo
{
    QString modelName = {};
    QString modelIdentifier = {};
    QString chip = {};
    QString cpuCores = {};
    QString gpuCores = {};
    QString memoryString = {};
    QString osVersion = {};
    QString osBuild = {};
    QString kernelVersion = {};
    QString uptimeString = {};
    QString thermalState = {};
    double avgSocTemp = 0;
    double peakSocTemp = 0;
    // Optional so that a missing reading stays distinct from 0, unlike the two temperatures above.
    std::optional<double> ssdTemp = {};
    double cpuUsagePercent = 0;
    double gpuUsagePercent = 0;
    double ramUsagePercent = 0;
    double ramUsedGB = 0;
    double ramTotalGB = 0;
    QList<MacThermalSensor> sensors = {};

    // Numbers compare exactly, so the smallest change in a reading makes snapshots differ.
    bool operator==(const MacHardwareInfo &) const = default;
};
