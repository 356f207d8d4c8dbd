#include <gtest/gtest.h>

#include <cstdint>

#include "frame/converter.h"

namespace sheetconv {
namespace {

TEST(FillPair, StoresOneHundredAndTwoHundred) {
  std::int32_t pair[3] = {-7, -8, 42};
  FillPair(pair);
  EXPECT_EQ(pair[0], 100);
  EXPECT_EQ(pair[1], 200);
  EXPECT_EQ(pair[2], 42);
}

}  // namespace
}  // namespace sheetconv
