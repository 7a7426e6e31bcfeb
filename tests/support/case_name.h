// Names parameterised cases after their `name` field ("hole in one, 20 bonus
// stays" runs as .../hole_in_one__20_bonus_stays), so a failure names the
// case in words.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum((unsigned char)*p) ? *p : '_';
    return name;
}
