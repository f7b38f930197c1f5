// An emulated device on a pseudo-terminal with a port opened on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hex.h"
#include "devsim/emulator.h"
#include "devsim/registry.h"
#include "portlink.h"

inline std::string hexs(const std::vector<uint8_t>& v) { return club::bin_to_hex(v.data(), v.size()); }
inline std::string hexs(const uint8_t* p, size_t n) { return club::bin_to_hex(p, n); }

struct DeviceOnLine : ::testing::Test {
    std::unique_ptr<devsim::Emulator> emu;
    uint32_t h = 0;

    // The default read constant: an answer that comes has two seconds, however busy the
    // machine is. Cases that wait out a silent device shorten it with silent_wait().
    void open_on(std::unique_ptr<devsim::Emulator> e, const char* settings = nullptr) {
        emu = std::move(e);
        h = IFD_OpenPort(emu->path().c_str(), settings);
        ASSERT_NE(h, 0u) << emu->path();
    }
    void SetUp() override { open_on(devsim::Emulator::start("echo")); }
    void TearDown() override {
        if (h) IFD_ClosePort(h);
    }
    void arm(devsim::Fault f, int arg = -1) { emu->arm({f, arg, 1}); }
    // For an exchange that must time out: a quarter second instead of two.
    void silent_wait(bool short_wait) { ASSERT_EQ(IFD_SetInterval(h, short_wait ? 250 : 2000), DEV_OK); }
    std::string last_request_hex() { return hexs(emu->last_request().raw); }
};

// Starts a test-local device on the portlink codec.
inline std::unique_ptr<devsim::Emulator> emulate(std::unique_ptr<devsim::Device> device) {
    return std::make_unique<devsim::Emulator>(std::move(device), devsim::Registry::instance().make_codec("portlink"));
}
