#include <gtest/gtest.h>

#include "app/core/WindowFit.h"

namespace tarnwick {
namespace {

TEST(WindowFitTest, TheWindowIsTheDialogWhereItFitsElseWhatFitsWithItsScrollBars) {
    constexpr QSize kDialog(735, 848);
    constexpr int kBar = 14;
    const struct {
        const char* name;
        QSize available;
        WindowFit fit;
    } cases[] = {
        {"a desktop", {1912, 1040}, {kDialog, false, false}},
        {"exactly its size", kDialog, {kDialog, false, false}},
        {"a laptop: too low", {1358, 728}, {{749, 728}, false, true}},
        {"too low, and the bar makes it too narrow", {740, 728}, {{740, 728}, true, true}},
        {"too narrow only", {700, 1000}, {{700, 862}, true, false}},
        {"too narrow, and the bar makes it too low", {700, 855}, {{700, 855}, true, true}},
        {"200 % on 1280 x 1024", {632, 472}, {{632, 472}, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit fit = FitWindow(kDialog, c.available, kBar);
        EXPECT_EQ(fit.size, c.fit.size);
        EXPECT_EQ(fit.horizontalBar, c.fit.horizontalBar);
        EXPECT_EQ(fit.verticalBar, c.fit.verticalBar);
    }
}

}  // namespace
}  // namespace tarnwick
