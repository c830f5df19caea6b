/*
 * Checks that frmMain paints the title screen's gradient background during Form_Load, before the
 * window is shown, and that a timer tick repaints it in a newly drawn scheme. Each scheme is
 * picked from the next random value queued on the scripted services: 0.5 gives yellow, 0.9 cyan
 * and 0.0 red. A resize must refill the grown client area in the same scheme.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QtTest/QTest>
#include <memory>

#include "catalogue/program.h"
#include "decor/gradient.h"
#include "mainwin/frmMain.h"
#include "support/scripted_services.h"
#include "support/window_driver.h"

namespace moz {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);

// Whether the title's white letters are anywhere on the surface.
bool ShowsTitle(const Surface& surface) {
  for (const uint32_t p : surface.image().pixels) {
    if (p == static_cast<uint32_t>(kWhite)) return true;
  }
  return false;
}

// The bottom row of a gradient is the scheme's full colour, so this one pixel names the scheme.
Colour BottomLeft(const Surface& surface) { return surface.Point(0, surface.Height() - 1); }

class TitleScreenTest : public ::testing::Test {
 protected:
  // The screen is set in the constructor body, so after all three members exist but before any
  // test calls Form_Load.
  TitleScreenTest() { services.SetScreen({10000, 8000, 10, 10}); }

  test::ScriptedServices services;
  Program program{services};
  std::unique_ptr<frmMain> window = std::make_unique<frmMain>(program, services);
};

TEST_F(TitleScreenTest, IsPaintedBeforeTheWindowShowsAndEachTickDrawsASchemeAtRandom) {
  services.QueueRandom(0.5);  // yellow
  ASSERT_TRUE(window->Form_Load());
  const Surface& background = window->Background();
  EXPECT_EQ(BottomLeft(background), Rgb(255, 255, 0));
  EXPECT_TRUE(ShowsTitle(background));

  services.QueueRandom(0.9);  // cyan, at the next tick
  // The event loop runs for up to 3 seconds, until the timer fires and uses the queued 0.9.
  EXPECT_TRUE(QTest::qWaitFor([&] { return BottomLeft(background) == Rgb(0, 255, 255); }, 3000));
  EXPECT_TRUE(ShowsTitle(background));
}

TEST_F(TitleScreenTest, FillsTheWindowAgainAfterAResizeInTheSameColours) {
  services.QueueRandom(0.0);  // red
  ASSERT_TRUE(window->Form_Load());
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->resize(window->size() + QSize(120, 90));
  test::ProcessEvents();
  const Surface& background = window->Background();
  // Asserted first, so the reads below stay inside the surface.
  ASSERT_EQ(background.Height(), window->ClientSize().height());
  EXPECT_EQ(BottomLeft(background), Rgb(255, 0, 0));
  // The bottom-right pixel proves the refill covers the added width too.
  EXPECT_EQ(background.Point(background.Width() - 1, background.Height() - 1), Rgb(255, 0, 0));
}

}  // namespace
}  // namespace moz
