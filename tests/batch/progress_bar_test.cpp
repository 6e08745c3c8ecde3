#include "batch/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vireon::batch {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const ProgressClock::time_point kStart{};

TEST(ProgressBar, DrawsNothingOffATerminalOrForAFewPictures) {
  const struct {
    const char* name;
    Terminal terminal;
    std::size_t total;
  } cases[] = {
      {"not a terminal", Terminal::No, 100},
      {"a few pictures", Terminal::Yes, kFewPictures},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    ProgressBar bar(out, c.terminal, c.total, kStart);
    for (std::size_t done = 0; done <= c.total; ++done) bar.Update(done, kStart + seconds(done));
    bar.Clear();
    bar.Finish();
    EXPECT_FALSE(bar.Shown()) << c.name;
    EXPECT_EQ(out.str(), "") << c.name;
  }
}

TEST(ProgressBar, LineShowsCountRateAndTimeLeft) {
  EXPECT_EQ(ProgressBar::Line(0, 40, seconds(0)), "[........................] 0/40 pictures");
  EXPECT_EQ(ProgressBar::Line(10, 40, seconds(4)), "[######..................] 10/40 pictures  2.5/s  0:12 left");
  EXPECT_EQ(ProgressBar::Line(40, 40, seconds(16)), "[########################] 40/40 pictures  2.5/s  0:00 left");
  EXPECT_EQ(ProgressBar::Line(1, 5000, seconds(2)),
            "[........................] 1/5000 pictures  0.5/s  2:46:38 left");
}

TEST(ProgressBar, RedrawsInPlaceAtMostEveryIntervalAndLeavesAClearLine) {
  std::ostringstream out;
  ProgressBar bar(out, Terminal::Yes, 6, kStart);
  ASSERT_TRUE(bar.Shown());
  bar.Update(1, kStart + milliseconds(500));
  bar.Update(2, kStart + milliseconds(550));  // too soon after the last drawing
  bar.Update(3, kStart + milliseconds(700));
  EXPECT_EQ(out.str(), "\r\033[K" + ProgressBar::Line(1, 6, milliseconds(500)) + "\r\033[K" +
                           ProgressBar::Line(3, 6, milliseconds(700)));

  out.str("");
  bar.Clear();  // a message goes on the bar's line
  bar.Update(4, kStart + milliseconds(710));
  bar.Update(6, kStart + milliseconds(720));  // the last picture is always drawn
  bar.Finish();
  EXPECT_EQ(out.str(), "\r\033[K\r\033[K" + ProgressBar::Line(4, 6, milliseconds(710)) + "\r\033[K" +
                           ProgressBar::Line(6, 6, milliseconds(720)) + "\r\033[K");
}

}  // namespace
}  // namespace vireon::batch
