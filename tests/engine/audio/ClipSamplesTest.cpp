// The built-in clips keep their exact samples however and whenever they are made: each one's length and
// a fingerprint of its samples, as the first synthesis made them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/ClipLibrary.h"

namespace {

// Makes the library's built-in clips and compares each with a table of recorded lengths and
// hashes. The test walks the names the library reports, hashes each clip's samples to 64 bits and
// looks the name up in the table. A name without an entry fails and prints the entry to add.
std::uint64_t fingerprint(const std::vector<std::int16_t>& samples) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the little-endian bytes
    for (std::int16_t s : samples) {
        // Going through unsigned keeps the high byte to 8 bits: -2 becomes 0xfffe and feeds 0xfe,
        // then 0xff. Shifting the signed value would carry its sign into all the upper bits of the
        // hash.
        const auto u = static_cast<std::uint16_t>(s);
        h = (h ^ (u & 0xff)) * 1099511628211ull;
        h = (h ^ (u >> 8)) * 1099511628211ull;
    }
    return h;
}

struct Expected {
    std::size_t samples;
    std::uint64_t bytes;
};

const std::map<std::string, Expected> kExpected = {
    {"rotor", {88200, 0x4c9796d40fbdf505ull}},      {"gun", {13230, 0x9313dd23e80ab03dull}},
    {"rocket", {66150, 0x7eb7fd1fd2ec2ff3ull}},     {"missile_launch", {79380, 0x65c878a8dcb2580bull}},
    {"explosion", {114660, 0xbab3b537a5473448ull}}, {"hit", {13230, 0x721e6a9a57279d4full}},
    {"click", {3528, 0xfa1710fa38cccfbeull}},       {"music", {564480, 0xcb5b77a9a890582bull}},
};

TEST(ClipSamples, SameLengthAndSamplesAsFirstSynthesised) {
    engine::ClipLibrary library;
    library.addBuiltIns();
    for (const std::string& name : library.names()) {
        SCOPED_TRACE(name);
        const auto clip = library.find(name);
        ASSERT_TRUE(clip);
        const auto want = kExpected.find(name);
        if (want == kExpected.end()) {
            // Non-fatal, so one run prints a line for every clip that lacks an entry.
            ADD_FAILURE() << "{\"" << name << "\", {" << clip->sampleCount() << ", 0x" << std::hex
                          << fingerprint(clip->samples()) << "ull}},";
            continue;
        }
        EXPECT_EQ(clip->sampleCount(), want->second.samples);
        EXPECT_EQ(clip->samples().size(), want->second.samples);
        EXPECT_EQ(fingerprint(clip->samples()), want->second.bytes);
    }
}

}  // namespace
