#pragma once

// Random key definitions as the keyboard can hold them: configuration arrays the program can send, for the
// library to encode, with 0 where the keyboard's own program always sends 0. Seeded, so that a failure repeats. Fields
// take their edges often; the first and last code of the records of each kind run through every byte as the serial
// numbers go up.

#include <OrvoHWI.h>

#include <cstdint>
#include <random>
#include <vector>

class RandomKeyRecords
{
public:
    static constexpr int MaxNormalCodes = 58;
    static constexpr int MaxContinuousCodes = 56;
    static constexpr int MaxAutoIntervalSteps = 1600;
    static constexpr int MaxRecordedDelaySteps = 400;
    static constexpr int MaxWord = 65535;
    static constexpr int MaxByte = 255;

    explicit RandomKeyRecords(std::uint32_t seed) : random(seed) {}

    // The definition of record number serial: kinds in turn normal, continuous, macro with interval, macro with
    // delay steps.
    std::vector<int> make(int serial)
    {
        const int kind = serial % 4;
        const int sweep = serial / 4;
        std::vector<int> array;
        int n = 0;
        switch (kind) {
        case 0:
            n = field(0, MaxNormalCodes);
            array = {0, n};
            break;
        case 1:
            n = field(0, MaxContinuousCodes);
            array = {1, field(0, MaxWord), n};
            break;
        default: {
            n = field(1, kind == 2 ? MaxAutoIntervalSteps : MaxRecordedDelaySteps);
            const int playMode = pick(0, 2);
            // The keyboard's own program sends 0 as the repeat count of play modes 1 and 2 and as the interval of
            // a macro with delay steps.
            const int cycles = playMode == 0 ? field(0, MaxByte) : 0;
            const int interval = kind == 2 ? field(0, MaxWord) : 0;
            array = {2, playMode, cycles, kind == 2 ? 0 : 1, interval, n};
            break;
        }
        }
        for (int i = 0; i < n; ++i) {
            int code = pick(0, MaxByte);
            if (i == 0)
                code = sweep % (MaxByte + 1);
            else if (i == n - 1)
                code = (sweep * 7 + 3) % (MaxByte + 1);
            array.push_back(code);
            if (kind == 3 && i < n - 1)
                array.push_back(field(0, MaxWord));
        }
        return array;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // An edge of the range one time in four, else any value of it.
    int field(int low, int high)
    {
        switch (pick(0, 7)) {
        case 0:
            return low;
        case 1:
            return high;
        default:
            return pick(low, high);
        }
    }

    std::mt19937 random;
};

// Gives every slot of both layers the next record, from serial on, and writes the table to the keyboard. False
// when it could not be written.
inline bool writeRandomTable(CLumoHWI& device, RandomKeyRecords& records, int& serial)
{
    if (!device.prepare())
        return false;
    for (int layer = 0; layer < 2; ++layer) {
        for (int key = 1; key <= 81; ++key) {
            std::vector<int> array = records.make(serial++);
            device.setKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size()));
        }
    }
    return device.writeKeyConfigurationToDev(0);
}
