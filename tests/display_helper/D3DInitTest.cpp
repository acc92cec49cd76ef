// Device creation, its fallback and messages, the adapter lists, and the
// reset after a resize, with recording devices that fail on demand.
#include <gtest/gtest.h>

#include "D3DInit.h"
#include "D3DX8.h"
#include "DirectX8.h"
#include "DirectXHelper.h"
#include "DisplayHooks.h"
#include "FakeWindow.h"
#include "RecordingDirect3D8.h"
#include "TestSupport.h"

using kvr::test::ui;

namespace {

struct D3DInitTest : ::testing::Test {
    D3DInitTest() {
        DirectX8::setDirect3DFactory([this] { return d3d; });
    }
    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    FakeWindow window{QSize(800, 600)};
    std::shared_ptr<Direct3DDevice8> device;

    bool create(bool fallback = true, int32_t type = D3DDEVTYPE_HAL) {
        return D3DInit::createDevice(&window, 0, type, fallback, device, *d3d);
    }
    RecordingDevice8& recording() { return dynamic_cast<RecordingDevice8&>(*device); }
};

}  // namespace

TEST_F(D3DInitTest, AdapterListingKeepsUsableFormatsAndLargeEnoughModes) {
    auto& a = d3d->adapters[0];
    a.modes = {{320, 240, 60, D3DFMT_X8R8G8B8},  {640, 480, 60, D3DFMT_R5G6B5},   {640, 400, 60, D3DFMT_X8R8G8B8},
               {1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8}, {800, 399, 60, D3DFMT_X8R8G8B8}};
    // 16-bit formats are refused both full screen and in a window; the
    // reference device renders only in a window.
    d3d->check = [](uint32_t, int32_t type, int32_t format, int32_t windowed) {
        if (format == D3DFMT_R5G6B5) return D3DERR_NOTAVAILABLE;
        return (type == D3DDEVTYPE_REF && !windowed) ? D3DERR_NOTAVAILABLE : D3D_OK;
    };
    std::shared_ptr<DirectX8> dx8;
    std::shared_ptr<Direct3D8> d3d8;
    std::shared_ptr<D3DX8> d3dx8;
    ASSERT_TRUE(D3DInit::enumerateAdapters(nullptr, dx8, d3d8, d3dx8));
    EXPECT_TRUE(dx8 && d3dx8);
    EXPECT_EQ(d3d8, d3d);

    const auto& s = D3DInit::state();
    ASSERT_EQ(s.AdapterList.size(), 1u);
    EXPECT_EQ(s.adapterCount, 1);
    const auto& hal = s.AdapterList[0].types[0];
    ASSERT_EQ(hal.formats.size(), 1u);
    EXPECT_EQ(hal.formats[0].format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(hal.formats[0].behaviour, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_TRUE(hal.formats[0].fullScreen);
    const auto& ref = s.AdapterList[0].types[1];
    ASSERT_EQ(ref.formats.size(), 1u);
    EXPECT_FALSE(ref.formats[0].fullScreen);
    EXPECT_TRUE(ref.formats[0].windowed);
    ASSERT_EQ(hal.modes.size(), 2u);  // 640×400 and 1024×768 once
    EXPECT_EQ(hal.modes[0].width, 640u);
    EXPECT_EQ(hal.modes[1].width, 1024u);
    EXPECT_EQ(D3DInit::findMode(0, D3DDEVTYPE_HAL, 1024, 768, D3DFMT_X8R8G8B8), 1);
    EXPECT_EQ(D3DInit::findMode(0, D3DDEVTYPE_HAL, 320, 240, D3DFMT_X8R8G8B8), -1);
    EXPECT_EQ(s.AdapterList[0].identifier.Description, "Recording adapter");
    EXPECT_EQ(s.AdapterList[0].displayMode.Width, 1280u);
}

TEST_F(D3DInitTest, AVerifierChoosesHardwareVertexProcessing) {
    struct Approves : D3DInit::Verifier {
        bool VerifyDevice(int32_t& behaviour, int32_t&) override { return behaviour == D3DCREATE_HARDWARE_VERTEXPROCESSING; }
    };
    std::shared_ptr<DirectX8> dx8;
    std::shared_ptr<Direct3D8> d3d8 = d3d;
    std::shared_ptr<D3DX8> d3dx8;
    ASSERT_TRUE(D3DInit::enumerateAdapters(std::make_shared<Approves>(), dx8, d3d8, d3dx8));
    EXPECT_EQ(D3DInit::findFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8), D3DCREATE_HARDWARE_VERTEXPROCESSING);
    // The reference device has no hardware transform and lighting; the verifier refuses software.
    EXPECT_EQ(D3DInit::findFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8), -1);
}

TEST_F(D3DInitTest, HardwareDeviceIsCreatedWithoutAMessage) {
    ASSERT_TRUE(create());
    ASSERT_TRUE(device);
    EXPECT_TRUE(ui().shown().empty());
    const auto& s = D3DInit::state();
    EXPECT_EQ(s.deviceType, D3DDEVTYPE_HAL);
    // The display format is not in a list (no listing ran): software vertex processing.
    EXPECT_EQ(d3d->createBehaviours, std::vector<int32_t>{D3DCREATE_SOFTWARE_VERTEXPROCESSING});
    EXPECT_EQ(s.PresentParams.Windowed, 1);
    EXPECT_EQ(s.PresentParams.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(s.PresentParams.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(s.PresentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(s.DeviceCaps.MaxPrimitiveCount, device->GetDeviceCaps().MaxPrimitiveCount);
    EXPECT_EQ(device->backBufferWidth(), 800u);  // the window's client area
}

TEST_F(D3DInitTest, RefusedHardwareFallsBackToReferenceWithOneMessage) {
    d3d->refuseCreate[D3DDEVTYPE_HAL] = D3DERR_NOTAVAILABLE;
    ASSERT_TRUE(create());
    EXPECT_EQ(d3d->createAttempts, (std::vector<int32_t>{D3DDEVTYPE_HAL, D3DDEVTYPE_REF}));
    EXPECT_EQ(device->deviceType(), D3DDEVTYPE_REF);
    EXPECT_EQ(D3DInit::state().deviceType, D3DDEVTYPE_REF);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "No hardware support found. Switching to reference rasterizer.");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbInformation);
    EXPECT_EQ(ui().shown()[0].title, kvr::ui::ProgramTitle);
}

TEST_F(D3DInitTest, WithoutFallbackARefusedDeviceIsFalseAndSilent) {
    d3d->refuseCreate[D3DDEVTYPE_HAL] = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(create(false));
    EXPECT_FALSE(device);
    EXPECT_TRUE(ui().shown().empty());
}

// F1: no device is a failure, reported once and never as success.
TEST_F(D3DInitTest, BothDevicesRefusedIsAFailureWithACriticalMessage) {
    d3d->refuseCreate[D3DDEVTYPE_HAL] = D3DERR_NOTAVAILABLE;
    d3d->refuseCreate[D3DDEVTYPE_REF] = D3DERR_INVALIDDEVICE;
    EXPECT_FALSE(create());
    EXPECT_FALSE(device);
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[1].text, D3DInit::NoDeviceText);
    EXPECT_EQ(ui().shown()[1].style, kvr::ui::vbCritical);

    ui().reset();
    std::shared_ptr<DirectX8> dx8;
    std::shared_ptr<Direct3D8> d3d8;
    std::shared_ptr<D3DX8> d3dx8;
    std::shared_ptr<Direct3DDevice8> dev;
    EXPECT_FALSE(DirectXHelper::initDirect3D(&window, 0, 0, D3DDEVTYPE_HAL, nullptr, dx8, d3d8, d3dx8, dev));
    EXPECT_FALSE(dev);
    EXPECT_EQ(ui().shown().size(), 2u);
}

TEST_F(D3DInitTest, DisplayModeUnreadableIsFalseWithoutAMessage) {
    d3d->failDisplayMode = D3DERR_INVALIDCALL;
    EXPECT_FALSE(create());
    EXPECT_TRUE(d3d->createAttempts.empty());
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(D3DInitTest, InitDirect3DMakesTheObjectsAndTheDevice) {
    std::shared_ptr<DirectX8> dx8;
    std::shared_ptr<Direct3D8> d3d8;
    std::shared_ptr<D3DX8> d3dx8;
    std::shared_ptr<Direct3DDevice8> dev;
    ASSERT_TRUE(DirectXHelper::initDirect3D(&window, 0, 0, D3DDEVTYPE_HAL, nullptr, dx8, d3d8, d3dx8, dev));
    EXPECT_TRUE(dx8 && d3dx8 && dev);
    EXPECT_EQ(d3d8, d3d);
    EXPECT_EQ(D3DInit::state().AdapterList.size(), 1u);

    DirectX8::setDirect3DFactory([]() -> std::shared_ptr<Direct3D8> { return nullptr; });  // no Direct3D at all
    std::shared_ptr<Direct3DDevice8> none;
    EXPECT_FALSE(DirectXHelper::initDirect3D(&window, 0, 0, D3DDEVTYPE_HAL, nullptr, dx8, d3d8, d3dx8, none));
    EXPECT_FALSE(none);
}

TEST_F(D3DInitTest, ResizeBeforeAnyDeviceChangesNothing) {
    FakeWindow other;
    RecordingDirect3D8 spare;
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = 1;
    auto dev = spare.CreateDevice(0, D3DDEVTYPE_HAL, &other, 0, pp);
    EXPECT_FALSE(D3DInit::resetDeviceForResize(other, *dev));
    EXPECT_EQ(dynamic_cast<RecordingDevice8&>(*dev).count("Reset"), 0u);
    EXPECT_EQ(D3DInit::state().PresentParams.Windowed, 0);
}

TEST_F(D3DInitTest, ResizeResetsWithTheClientSizeUnlessMinimised) {
    ASSERT_TRUE(create());
    std::vector<D3DWindow*> rebuilt;
    DisplayHooks::setSceneRebuilder([&](D3DWindow& w) { rebuilt.push_back(&w); });

    window.setClientSize(QSize(1000, 700));
    EXPECT_TRUE(D3DInit::resetDeviceForResize(window, *device));
    ASSERT_EQ(recording().count("Reset"), 1u);
    EXPECT_EQ(device->backBufferWidth(), 1000u);
    EXPECT_EQ(D3DInit::state().PresentParams.BackBufferHeight, 700u);
    EXPECT_EQ(rebuilt, std::vector<D3DWindow*>{&window});

    window.setMinimised(true);
    EXPECT_TRUE(D3DInit::resetDeviceForResize(window, *device));
    EXPECT_EQ(recording().count("Reset"), 1u);  // no reset while minimised
    EXPECT_EQ(D3DInit::state().PresentParams.BackBufferWidth, 0u);
    EXPECT_EQ(rebuilt.size(), 2u);

    window.setMinimised(false);
    EXPECT_TRUE(D3DInit::resetDeviceForResize(window, *device));
    EXPECT_EQ(recording().count("Reset"), 2u);
    EXPECT_EQ(device->backBufferWidth(), 1000u);
}

TEST_F(D3DInitTest, AFailedResetIsReportedAndAbandoned) {
    ASSERT_TRUE(create());
    int fatal = 0;
    DisplayHooks::setFatalDeviceError([&] { ++fatal; });
    const D3DPRESENT_PARAMETERS before = D3DInit::state().PresentParams;
    recording().failOn("Reset", D3DERR_DEVICELOST);
    window.setClientSize(QSize(300, 200));
    EXPECT_FALSE(D3DInit::resetDeviceForResize(window, *device));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Could not resize window.");
    EXPECT_EQ(ui().shown()[0].text,
              "The rendering device has encountered a problem and is unable render at this time.");
    EXPECT_EQ(fatal, 1);
    EXPECT_EQ(D3DInit::state().PresentParams.BackBufferWidth, before.BackBufferWidth);
}

TEST_F(D3DInitTest, AResetRetriedAfterAnErrorEndsTrue) {
    ASSERT_TRUE(create());
    recording().failOn("Reset", 5);   // not a device code: the central reporter asks
    ui().queueAnswer(kvr::ui::vbOK);  // retry
    EXPECT_TRUE(D3DInit::resetDeviceForResize(window, *device));
    EXPECT_EQ(recording().count("Reset"), 2u);
}
