// Which addresses the browser launcher is given: web pages only, never text a shell or the launcher
// could read as something else.
#include "platform/device_services.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
struct AddressCase
{
    const char* address;
    bool openable;
};

class OpenableAddress : public ::testing::TestWithParam<AddressCase>
{
};

// The address is added to the failure message because a case is otherwise known only by its
// generated name.
TEST_P(OpenableAddress, OnlyPlainWebAddressesAreOpened)
{
    EXPECT_EQ(DeviceServices::IsOpenableAddress(GetParam().address), GetParam().openable) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenableAddress,
    ::testing::Values(AddressCase{"https://play.google.com/store/apps/details?id=a.b&hl=en", true},
                      AddressCase{"http://example.org/", true}, AddressCase{"https://", false},
                      AddressCase{"ftp://example.org/", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"/usr/bin/xterm", false}, AddressCase{"--help", false},
                      AddressCase{"https:///etc/passwd", false}, AddressCase{"https://-oProxy", false},
                      AddressCase{"https://a.org/\"; rm -rf ~; \"", false},
                      AddressCase{"https://a.org/$(reboot)", false},
                      AddressCase{"https://a.org/`id`", false}, AddressCase{"https://a.org/x y", false},
                      AddressCase{"https://a.org/\nx", false}, AddressCase{"https://a.org/\xc3\xa9", false},
                      AddressCase{"", false}),
    [](const auto& info) { return test::CaseName(info.param.address) + "_" + std::to_string(info.index); });

// Asking IsOpenableAddress is not enough if a caller forgets to: both calls that take an address
// must refuse by themselves and answer false.
TEST(DeviceServicesTest, RefusedAddressIsNotLaunched)
{
    DeviceServices services;
    EXPECT_FALSE(services.OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(services.RequestReview("javascript:alert(1)"));
}
} // namespace
} // namespace wf
