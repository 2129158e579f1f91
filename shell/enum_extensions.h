// Flag tests on enumerations. Only an enumeration marked as flags (WF_BIT_MASK) can be tested:
// anything else does not compile, so the two wrong-argument cases can not reach run time.
#pragma once

#include <cstdint>
#include <type_traits>

namespace wf
{
// Marks an enumeration as a set of flags (specialise through WF_BIT_MASK).
template <class E>
struct BitMaskAttribute : std::false_type
{
};

// An enumeration type marked as flags.
template <class E>
concept FlagsEnum = std::is_enum_v<E> && BitMaskAttribute<E>::value;

namespace EnumExtensions
{
// Compile-time form of the flags check (a non-enumeration or an unmarked one is rejected).
template <class E>
constexpr bool CheckEnumWithFlags()
{
    static_assert(std::is_enum_v<E>, "Type is not an enum");
    static_assert(BitMaskAttribute<E>::value, "Type doesn't have the 'Flags' attribute");
    return true;
}

// True when value and flag share at least one set bit (both taken as 64-bit integers).
template <FlagsEnum E>
constexpr bool IsFlagSet(E value, E flag)
{
    return (static_cast<std::int64_t>(value) & static_cast<std::int64_t>(flag)) != 0;
}
} // namespace EnumExtensions

template <FlagsEnum E>
constexpr E operator|(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <FlagsEnum E>
constexpr E operator&(E a, E b)
{
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}
} // namespace wf

// Declares E (at namespace scope, outside any namespace) as a set of flags.
#define WF_BIT_MASK(E)                                                                                                 \
    template <>                                                                                                        \
    struct wf::BitMaskAttribute<E> : std::true_type                                                                    \
    {                                                                                                                  \
    }
