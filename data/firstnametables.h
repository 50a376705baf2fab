#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quillmend::data {

// The 1990 United States census first-name lists, lower case, most frequent first: the
// rank of a name is its position plus one. Generated at build time from the lists
// themselves, which are not kept with the sources.
inline constexpr std::size_t MaleFirstNameCount = 1219;
inline constexpr std::size_t FemaleFirstNameCount = 4275;

extern const std::array<std::string_view, MaleFirstNameCount> MaleFirstNames;
extern const std::array<std::string_view, FemaleFirstNameCount> FemaleFirstNames;

} // namespace quillmend::data
