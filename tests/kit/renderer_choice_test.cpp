// Whether GL would be drawn in software, told from clues that need no GL context: the real
// game picks SDL's software renderer there, since the accelerated one would load a software GL
// driver for most of a second and gain nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sdl_renderer_choice.hpp"

namespace {

using sdl_renderer_choice::GlClues;

struct ChoiceCase {
    const char* name;
    GlClues clues;  // {LIBGL_ALWAYS_SOFTWARE, GALLIUM_DRIVER, GPU device, on X, X server passes the GPU}
    bool software;
};

void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.name; }

class SoftwareGlTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SoftwareGlTest, IsToldFromTheEnvironmentTheDevicesAndTheXServer)
{
    EXPECT_EQ(sdl_renderer_choice::softwareGl(GetParam().clues), GetParam().software);
}

const ChoiceCase kChoiceCases[] = {
    {"DesktopWithAGpu", {nullptr, nullptr, true, true, true}, false},
    {"WaylandWithAGpu", {nullptr, nullptr, true, false, false}, false},
    {"XvfbWithoutAGpu", {nullptr, nullptr, false, true, false}, true},
    {"RemoteDesktopOnAMachineWithAGpu", {nullptr, nullptr, true, true, false}, true},
    {"ForwardedXWithoutAGpuHere", {nullptr, nullptr, false, true, true}, true},
    {"WaylandWithoutAGpu", {nullptr, nullptr, false, false, false}, true},
    {"AskedForSoftwareGl", {"1", nullptr, true, true, true}, true},
    {"SoftwareGlTurnedOff", {"0", nullptr, true, true, true}, false},
    {"GalliumLlvmpipe", {nullptr, "llvmpipe", true, true, true}, true},
    {"GalliumSoftpipe", {nullptr, "softpipe", true, false, false}, true},
    {"GalliumGpuDriver", {nullptr, "radeonsi", true, true, true}, false},
};

std::string choiceCaseName(const ::testing::TestParamInfo<ChoiceCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Clues, SoftwareGlTest, ::testing::ValuesIn(kChoiceCases), choiceCaseName);

}  // namespace
