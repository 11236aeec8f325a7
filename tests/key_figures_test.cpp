// Tests of what the keys' times tell over a key file: a simulated learner
// who gets faster shows it in the latest practices' figures against those
// before, and in the keys view's rows; the standing among typists rests on
// the study's distribution.
#include "views/key_figures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "sample_models.hpp"
#include "simulated_learner.hpp"
#include "view_lines.hpp"

namespace {

TEST(KeyFigures, TheStandingRestsOnTheStudysDistribution) {
  // Mean 51.6, SD 20.2 words a minute: half slower at the mean, 84.1 % one
  // SD above, about 10 % and 90 % at the study's 26 and 78.
  EXPECT_NEAR(views::ShareSlowerThan(51.6), 50.0, 1e-9);
  // (Python's statistics.NormalDist(51.6, 20.2).cdf gives these.)
  EXPECT_NEAR(views::ShareSlowerThan(71.8), 84.1345, 0.001);
  EXPECT_NEAR(views::ShareSlowerThan(26.0), 10.2519, 0.001);
  EXPECT_NEAR(views::ShareSlowerThan(78.0), 90.4382, 0.001);
}

// The learner of the lessons' tests, with focus, through the practice's
// step and the key file as the program writes and reads it.
TEST(KeyFigures, ALearnerWhoGetsFasterShowsItInTheLatestPractices) {
  const auto path =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "share" /
      "pnt.eng";
  std::ifstream in(path, std::ios::binary);
  const std::string sample{std::istreambuf_iterator<char>(in), {}};
  model::ContextWindow window{};
  const auto m = testing_support::ModelFromSample(sample, window);
  testing_support::LearnerPace pace;
  pace.noise = 0.3;
  constexpr int Practices = 30;
  const testing_support::LearnerRun run = testing_support::RunSimulatedLearner(
      *m, window, Practices, pace, testing_support::LearnerMode::Focus);
  auto reader = std::make_unique<records::KeyReader>();
  records::FeedKeys(*reader,
                    {reinterpret_cast<const std::uint8_t*>(run.keyLines.data()),
                     run.keyLines.size()});
  records::FinishKeys(*reader);
  ASSERT_EQ(reader->figures.practices, static_cast<std::uint64_t>(Practices));
  const records::PracticeFigures recent = records::RecentFigures(*reader);
  const records::PracticeFigures earlier = records::EarlierFigures(*reader);
  ASSERT_EQ(recent.practices, 10u);
  ASSERT_EQ(earlier.practices, 20u);
  const auto mean = [](std::uint64_t sum, std::uint64_t n) {
    return static_cast<double>(sum) / static_cast<double>(n);
  };
  const double recentMedian = mean(recent.medianMs, recent.practices);
  const double earlierMedian = mean(earlier.medianMs, earlier.practices);
  const double recentLost = mean(recent.lostMs, recent.practices);
  const double earlierLost = mean(earlier.lostMs, earlier.practices);
  std::cout << "median " << earlierMedian << " -> " << recentMedian
            << " ms, p90 " << mean(earlier.p90Ms, earlier.practices) << " -> "
            << mean(recent.p90Ms, recent.practices) << " ms, consistency "
            << mean(earlier.consistency, earlier.practices) << " -> "
            << mean(recent.consistency, recent.practices) << ", hesitations "
            << mean(earlier.hesitations, earlier.practices) << " -> "
            << mean(recent.hesitations, recent.practices) << ", lost "
            << earlierLost << " -> " << recentLost << " ms\n";
  // Faster keys, and fewer misses, so less time lost to them.
  EXPECT_LT(recentMedian, earlierMedian);
  EXPECT_LT(mean(recent.p90Ms, recent.practices),
            mean(earlier.p90Ms, earlier.practices));
  EXPECT_LT(recentLost, earlierLost);
  auto view = std::make_unique<views::KeyFigureView>();
  views::PrepareKeyFigures(*reader, practice::KeyboardLayout::Jis,
                           console::Language::English, *view);
  const std::vector<std::string> lines = testing_support::ViewLines(
      view->rowCount, views::GlyphSet::Ascii,
      [&view](std::uint16_t i, views::ChartLine& line) {
        views::RenderKeyFigureLine(*view, static_cast<std::uint8_t>(i), line);
      });
  ASSERT_EQ(lines.size(), 17u);
  for (const std::string& line : lines) std::cout << line << "\n";
  EXPECT_EQ(lines[0], "Last 10 and before (mean):");
  EXPECT_EQ(lines[9], "Pairs by hands:");
  EXPECT_EQ(lines[14].rfind("Among 168,000 typists: ", 0), 0u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 40u) << line;
}

TEST(KeyFigures, NoRowsWithoutPracticesTypedAtATerminal) {
  auto reader = std::make_unique<records::KeyReader>();
  const std::string file =
      "# pnt keys 1\r\n2004-01-02T10:00:00 ms=5 mode=normal chars=a:1/0/5 "
      "pairs=start+a:1/0/5 wrong=\r\n";
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  records::FinishKeys(*reader);
  auto view = std::make_unique<views::KeyFigureView>();
  views::PrepareKeyFigures(*reader, practice::KeyboardLayout::Jis,
                           console::Language::English, *view);
  EXPECT_EQ(view->rowCount, 0);
}

}  // namespace
